#include "src/localization/ftl/detail/call_sites.h"

#include "lib/ascii/ascii.h"

namespace zarvo::localization::ftl::detail {
namespace {

bool is_token_char(char c) {
  return ascii::is_alphanumeric(c) || c == '-' || c == '_';
}

bool is_blank(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The scan's state between characters.
struct Scan {
  std::string_view text;
  std::size_t at = 0;
  bool at_line_start = true;
  bool in_string = false;
  std::size_t depth = 0;
};

// Steps over one character of a quoted string.
void step_in_string(Scan &scan) {
  const char c = scan.text[scan.at];
  if (c == '"') {
    scan.in_string = false;
  } else if (c == '\\') {
    ++scan.at; // the escaped character cannot end the string
  }
  ++scan.at;
}

// Reads the token at the scan position and records it when a call follows.
void take_token(Scan &scan, std::vector<FunctionCallSite> &sites) {
  const std::size_t start = scan.at;
  std::size_t end = start;
  while (end < scan.text.size() && is_token_char(scan.text[end])) {
    ++end;
  }
  std::size_t after = end;
  while (after < scan.text.size() && is_blank(scan.text[after])) {
    ++after;
  }
  if (after < scan.text.size() && scan.text[after] == '(') {
    sites.push_back({std::string(scan.text.substr(start, end - start)), start, end - start});
  }
  scan.at = end;
}

} // namespace

FunctionCallSites::FunctionCallSites(std::string_view text) {
  Scan scan{text};
  while (scan.at < text.size()) {
    if (scan.in_string) {
      step_in_string(scan);
      continue;
    }
    const char c = text[scan.at];
    if (scan.at_line_start && (c == '\t' || c == '\f' || c == '\r' || c == ' ')) {
      ++scan.at;
      continue;
    }
    if (scan.at_line_start && c == '#') {
      // A comment line changes nothing; go on at its line feed.
      const std::size_t feed = text.find('\n', scan.at);
      scan.at = feed == std::string_view::npos ? text.size() : feed;
      continue;
    }
    scan.at_line_start = c == '\n';
    if (c == '"' && scan.depth > 0) {
      scan.in_string = true;
    } else if (c == '{') {
      ++scan.depth;
    } else if (c == '}') {
      scan.depth -= scan.depth > 0 ? 1 : 0;
    } else if (scan.depth > 0 && is_token_char(c)) {
      take_token(scan, sites_);
      continue;
    }
    ++scan.at;
  }
}

fluent::Span FunctionCallSites::take(std::string_view name) {
  for (std::size_t i = next_; i < sites_.size(); ++i) {
    if (sites_[i].name == name) {
      next_ = i + 1;
      return {sites_[i].offset, sites_[i].length};
    }
  }
  return {0, name.size()};
}

} // namespace zarvo::localization::ftl::detail
