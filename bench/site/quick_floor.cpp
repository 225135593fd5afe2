// The file-system work that a `--quick` build cannot skip, timed alone: walk
// content/, open, inspect and read every file below it, then look up the
// modification time of every file of the output folder. Set beside the time
// of `zarvo --quick` on the same site, it shows how much of that build is
// this floor and how much is the program's own work.
//
// Usage: zarvo_quick_floor SITE [OUTPUT_FOLDER [RUNS]]
// OUTPUT_FOLDER defaults to "public", RUNS to 5. Run it after a full build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Every regular file below `dir` in the order met, each directory listed
// whole before its subdirectories are entered, as the build's walk does.
void walk(const std::string &dir, std::vector<std::string> &files) {
  DIR *stream = ::opendir(dir.c_str());
  if (stream == nullptr) {
    return;
  }
  std::vector<std::string> subdirs;
  while (const dirent *entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    std::string path = dir + "/" + name;
    unsigned char type = entry->d_type;
    // Some file systems do not report types in listings; the build then
    // asks for each entry's type, and so does this.
    if (type == DT_UNKNOWN) {
      struct stat status {};
      if (::lstat(path.c_str(), &status) == 0) {
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
      }
    }
    if (type == DT_DIR) {
      subdirs.push_back(std::move(path));
    } else if (type == DT_REG) {
      files.push_back(std::move(path));
    }
  }
  ::closedir(stream);
  for (const std::string &sub : subdirs) {
    walk(sub, files);
  }
}

// Opens, inspects and reads each file whole, as the build reads a source.
std::size_t read_all(const std::vector<std::string> &files) {
  std::string buffer;
  std::size_t bytes = 0;
  for (const std::string &file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
      // One byte more than the size, so that a file read whole needs one call.
      buffer.resize(static_cast<std::size_t>(status.st_size) + 1);
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      bytes += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    ::close(fd);
  }
  return bytes;
}

void stat_all(const std::vector<std::string> &files) {
  struct stat status {};
  for (const std::string &file : files) {
    ::stat(file.c_str(), &status);
  }
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SITE [OUTPUT_FOLDER [RUNS]]\n", argv[0]);
    return 2;
  }
  const std::string site = argv[1];
  const std::string output = site + "/" + (argc > 2 ? argv[2] : "public");
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  // The outputs are listed once, untimed: the build knows them from its model.
  std::vector<std::string> outputs;
  walk(output, outputs);

  std::vector<double> sources_ms;
  std::vector<double> outputs_ms;
  std::size_t source_count = 0;
  std::size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    std::vector<std::string> sources;
    walk(site + "/content", sources);
    bytes = read_all(sources);
    source_count = sources.size();
    sources_ms.push_back(milliseconds_since(start));
    const Clock::time_point looked = Clock::now();
    stat_all(outputs);
    outputs_ms.push_back(milliseconds_since(looked));
  }
  std::printf("sources: %zu files, %zu bytes, walked and read in %.1f ms\n", source_count, bytes,
              median(sources_ms));
  std::printf("outputs: %zu files looked up in %.1f ms\n", outputs.size(), median(outputs_ms));
  std::printf("floor:   %.1f ms (medians of %d runs)\n", median(sources_ms) + median(outputs_ms),
              runs);
  return 0;
}
