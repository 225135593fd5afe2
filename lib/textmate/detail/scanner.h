// A set of Oniguruma patterns searched together: the earliest match of any
// of them wins, and of matches at the same place the pattern listed first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct OnigRegSetStruct OnigRegSet;
typedef struct OnigMatchParamStruct OnigMatchParam;

namespace textmate::detail {

struct ScanMatch {
  int pattern = -1; // index into the scanner's sources
  // Byte ranges of the groups, group 0 first; {-1, -1} for a group that did
  // not take part in the match.
  std::vector<std::pair<int, int>> groups;

  int begin() const { return groups[0].first; }
  int end() const { return groups[0].second; }
};

class Scanner {
public:
  // A pattern that Oniguruma refuses is kept as one that never matches, so
  // that one faulty rule of a grammar does not disable the others.
  explicit Scanner(const std::vector<std::string> &sources);
  ~Scanner();
  Scanner(const Scanner &) = delete;
  Scanner &operator=(const Scanner &) = delete;

  // Searches `text` from byte `start` to its end. Inside the patterns \G
  // matches at `start`. `generation` names the text: while it and the
  // text's address and size stay the same, an earlier result that still
  // answers the search is reused.
  bool find(std::string_view text, std::size_t start, std::uint64_t generation, ScanMatch &out);

  std::size_t size() const { return count_; }

private:
  OnigRegSet *set_ = nullptr;
  std::vector<OnigMatchParam *> params_;
  std::size_t count_ = 0;
  bool start_dependent_ = false; // a pattern holds \G: results depend on `start`
  // The last search: its text, where it started and what it found.
  std::uint64_t generation_ = 0;
  const char *data_ = nullptr;
  std::size_t size_ = 0;
  int searched_from_ = -1;
  ScanMatch last_;
  bool last_found_ = false;
};

// Escapes `text` for splicing captured text into a pattern, where it must
// match itself, in an extended pattern (?x) as well.
std::string escape_regex(std::string_view text);

} // namespace textmate::detail
