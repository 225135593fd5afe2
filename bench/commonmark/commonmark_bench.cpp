// Parses and writes the CommonMark specification's text repeated to about
// 10 MB, and times the cmark program (Debian package cmark) on the same
// input in the same run. Prints the best of several runs of each.
//
// Usage: commonmark_bench [runs]
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond. The steady clock never runs backwards, so a change of the
// system time cannot distort a result.
double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::string large_input() {
  std::ifstream in(COMMONMARK_SPEC_TXT, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string spec((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  // An empty text would never grow in the loop below, which would then run forever. main() takes
  // the empty result as a file that could not be read.
  if (spec.empty())
    return text;
  // Whole copies are appended, so the result may exceed 10 MB by less than one copy.
  while (text.size() < 10'000'000)
    text += spec;
  return text;
}

// The times start at the largest double so that the first run always replaces them.
struct Ours {
  double parse_ms = std::numeric_limits<double>::max();
  double write_ms = std::numeric_limits<double>::max();
  double total_ms = std::numeric_limits<double>::max();
  std::size_t events = 0;
  std::size_t html_bytes = 0;
};

// Each minimum is taken on its own, so the total need not equal parse plus write. Runs of 60 + 30
// and 50 + 45 ms give parse 50, write 30 and total 90. The counts come from the last run, which
// had the same input as the others.
Ours time_ours(const std::string &text, const commonmark::Options &options, int runs) {
  Ours best;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    auto events = commonmark::parse(text, options);
    double parse_ms = ms_since(t0);
    auto t1 = Clock::now();
    std::string html;
    commonmark::write_html(html, events);
    double write_ms = ms_since(t1);
    best.parse_ms = std::min(best.parse_ms, parse_ms);
    best.write_ms = std::min(best.write_ms, write_ms);
    best.total_ms = std::min(best.total_ms, parse_ms + write_ms);
    best.events = events.size();
    best.html_bytes = html.size();
  }
  return best;
}

// Wall time of `cmark file > /dev/null`, or a negative value when cmark
// cannot be run.
double run_cmark(const std::string &file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The spawn call wants non-const strings and a null pointer at the end of the list, hence the
  // casts.
  char *argv[] = {const_cast<char *>("cmark"), const_cast<char *>(file.c_str()), nullptr};
  auto t0 = Clock::now();
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "cmark", &actions, nullptr, argv, environ);
  // Released before the result is checked, so that both ways out of the function free it.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = ms_since(t0);
  // Only a normal exit with status 0 counts. This also covers systems where a program that cannot
  // be started shows up as a child exiting with 127.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The process ID in the file name keeps benchmarks running at the same time from sharing an input
// file.
double time_cmark(const std::string &text, int runs) {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("commonmark_bench_" + std::to_string(getpid()) + ".md");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before cmark reads it.
  std::ofstream(file, std::ios::binary) << text;
  double best = std::numeric_limits<double>::max();
  // One failed run makes the minimum -1, which ends the loop and is returned as the failure mark.
  for (int r = 0; r < runs && best >= 0; ++r)
    best = std::min(best, run_cmark(file.string()));
  std::filesystem::remove(file);
  return best;
}

void report(const char *name, const Ours &o, double mb) {
  std::printf("%-26s %8.1f ms  (parse %.1f + write %.1f)  %6.1f MB/s  %zu events\n", name,
              o.total_ms, o.parse_ms, o.write_ms, mb / (o.total_ms / 1000), o.events);
}

} // namespace

int main(int argc, char **argv) {
  // Text that is not a number becomes 0 and is raised to 1. With no run at all, the times would
  // stay at their starting maximum.
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string text = large_input();
  if (text.empty()) {
    std::fprintf(stderr, "cannot read %s\n", COMMONMARK_SPEC_TXT);
    return 1;
  }
  double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("input: the CommonMark spec text repeated, %.1f MB; best of %d runs\n", mb, runs);
  report("commonmark, no extensions", time_ours(text, commonmark::Options{}, runs), mb);
  report("commonmark, all extensions", time_ours(text, commonmark::Options::all(), runs), mb);
  double cmark_ms = time_cmark(text, runs);
  if (cmark_ms < 0)
    std::printf("%-26s not available (install the Debian package cmark)\n", "cmark");
  else
    std::printf("%-26s %8.1f ms  (process, file read and output included)  %6.1f MB/s\n", "cmark",
                cmark_ms, mb / (cmark_ms / 1000));
  return 0;
}
