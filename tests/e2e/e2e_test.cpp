// Runs the real zarvo binary on every case folder under tests/sites/ (see
// README.md for the case format). Each case is one test, named after its
// folder.
#include "src/files/testing/test_tree.h"
#include "tests/e2e/case_file.h"
#include "tests/e2e/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;

const fs::path sites_dir = ZARVO_SITES_DIR;
const fs::path binary = ZARVO_BINARY;

// stdout, stdout.contains, or nothing (must be empty) beside case.txt.
void expect_output(const fs::path &case_dir, const std::string &name, const std::string &actual) {
  const fs::path exact = case_dir / name;
  const fs::path contains = case_dir / (name + ".contains");
  // The exact file wins where both exist; with neither, any output at all fails the case.
  if (fs::exists(exact)) {
    EXPECT_EQ(actual, read_file(exact)) << name;
  } else if (fs::exists(contains)) {
    EXPECT_NE(actual.find(read_file(contains)), std::string::npos)
        << name << " lacks:\n"
        << read_file(contains) << "\nwhole text:\n"
        << actual;
  } else {
    EXPECT_EQ(actual, "") << name << " must be empty";
  }
}

// Lists regular files relative to `root`, sorted because directory iteration has no fixed order. A
// missing folder gives an empty list, just as an empty one does, and folders without files leave
// no trace.
std::vector<fs::path> files_below(const fs::path &root) {
  std::vector<fs::path> files;
  if (fs::is_directory(root)) {
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) {
        files.push_back(entry.path().lexically_relative(root));
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void expect_same_tree(const fs::path &expected, const fs::path &actual, const fs::path &site) {
  const auto expected_files = files_below(expected);
  // Ends this function when the lists differ, so the loop reads only files found on both sides.
  ASSERT_EQ(files_below(actual), expected_files) << "files of " << actual;
  for (const fs::path &file : expected_files) {
    EXPECT_EQ(replace_all(read_file(actual / file), site.native(), "$SITE"),
              read_file(expected / file))
        << file;
  }
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(sites_dir)) {
    // A folder without case.txt is passed over and makes no test.
    if (entry.is_directory() && fs::exists(entry.path() / "case.txt")) {
      names.push_back(entry.path().filename().native());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One run of the case on a fresh copy of its site, in `environment`.
void run_case(const fs::path &case_dir, const CaseFile &file,
              const std::vector<std::string> &environment) {
  // Holds the site and the captured streams for this one run, so nothing a run writes is there for
  // the next one.
  const files::testing::TempTree scratch;
  const fs::path site = scratch / "site";
  if (fs::is_directory(case_dir / "site")) {
    // Links are copied as links; otherwise the copy would hold what they point to, and the program
    // would not meet them.
    fs::copy(case_dir / "site", site,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  } else {
    fs::create_directory(site);
  }
  // A repository keeps no named pipe, so the run makes them.
  for (const fs::path &fifo : file.fifos) {
    fs::create_directories((site / fifo).parent_path());
    ASSERT_EQ(::mkfifo((site / fifo).c_str(), 0644), 0) << fifo;
  }
  std::vector<std::string> args;
  for (const std::string &arg : file.args) {
    // The site's path differs from run to run, so a case writes "$SITE" for it. It is filled in
    // here for the arguments alone, not the environment, and put back in the output before
    // comparing.
    args.push_back(replace_all(arg, "$SITE", site.native()));
  }

  // The stream files go in the scratch root, beside the site, so they do not turn up in an output
  // folder being compared.
  const ProcessResult result = run_process(binary, args, site / file.cwd, environment,
                                           scratch.root(), file.address_space_kib);
  EXPECT_EQ(result.status, file.status);
  expect_output(case_dir, "stdout", replace_all(result.out, site.native(), "$SITE"));
  expect_output(case_dir, "stderr", replace_all(result.err, site.native(), "$SITE"));
  if (file.output) {
    expect_same_tree(case_dir / "expected", site / *file.output, site);
  }
}

// The sanitizers' options of this run (ASAN_OPTIONS, UBSAN_OPTIONS), which
// a clean environment keeps so that a sanitizer build checks its runs as
// strictly as the others.
std::vector<std::string> sanitizer_options() {
  std::vector<std::string> kept;
  for (const std::string &entry : inherited_environment()) {
    // Looks at the name alone, the part before "=", so a value that happens to end in SAN_OPTIONS
    // does not count.
    if (std::string_view(entry).substr(0, entry.find('=')).ends_with("SAN_OPTIONS")) {
      kept.push_back(entry);
    }
  }
  return kept;
}

class Site : public ::testing::TestWithParam<std::string> {};

TEST_P(Site, Case) {
  const fs::path case_dir = sites_dir / GetParam();
  const auto file = parse_case_file(read_file(case_dir / "case.txt"));
  ASSERT_TRUE(file) << file.error();

#ifdef __SANITIZE_ADDRESS__
  if (file->address_space_kib) {
    GTEST_SKIP() << "the sanitizer's shadow memory alone takes more address space than the limit";
  }
#endif
  // The inherited environment is used only when the case has no clean_env line; otherwise each
  // such line gives one run below.
  if (file->clean_envs.empty()) {
    run_case(case_dir, *file, environment_with(inherited_environment(), file->env));
  }
  for (const std::vector<std::string> &clean : file->clean_envs) {
    std::string shown;
    for (const std::string &entry : clean) {
      shown += " " + entry;
    }
    SCOPED_TRACE("clean_env:" + shown);
    // Three layers, where a later one replaces equal names in an earlier one: the sanitizers'
    // options, the clean_env line, then env. With "A=1" in clean_env and "A=2" in env, the program
    // sees A=2.
    run_case(case_dir, *file,
             environment_with(environment_with(sanitizer_options(), clean), file->env));
  }
}

// GoogleTest takes only letters, digits and underscores here, so "build-record" becomes
// "build_record". Names must also be unique: two folders that differ only in such characters would
// clash.
std::string test_name(const ::testing::TestParamInfo<std::string> &info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sites, Site, ::testing::ValuesIn(case_names()), test_name);

} // namespace
} // namespace zarvo::e2e
