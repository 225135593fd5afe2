/*
 * Turns the text of a case file into a CaseFile in one pass over its lines, storing each value
 * under its key. Values that are lists of words go through one splitter, and those for an
 * environment are then checked word by word. A line these checks refuse ends the parse with a
 * message in place of the CaseFile.
 */
#include "tests/e2e/case_file.h"

namespace zarvo::e2e {
namespace {

// A quote counts only where a word begins: a"b c" gives the two words a"b and c", quotes included.
std::expected<std::vector<std::string>, std::string> split_args(std::string_view text) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (text[i] != '"') {
      const std::size_t end = text.find(' ', i);
      arg = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
      i += arg.size();
    } else {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // A backslash takes the next character as it is, so \" does not close the word and \n is a
        // plain n.
        if (text[i] == '\\' && i + 1 < text.size()) {
          ++i;
        }
        arg += text[i];
      }
      if (i >= text.size()) {
        return std::unexpected("unterminated quote in args");
      }
      ++i;
    }
    // Reached for an empty quoted word too, which is how "" becomes an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::expected<std::vector<std::string>, std::string> split_env(std::string_view text) {
  auto words = split_args(text);
  if (!words) {
    return words;
  }
  for (const std::string &word : *words) {
    // The second test refuses an empty name; an empty value, as in "A=", passes.
    if (word.find('=') == std::string::npos || word.starts_with('=')) {
      return std::unexpected("env wants NAME=value, not: " + word);
    }
  }
  return words;
}

} // namespace

std::expected<CaseFile, std::string> parse_case_file(const std::string &text) {
  CaseFile file;
  bool has_args = false;
  bool has_status = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    // Only the first colon divides the line, so a value may hold more of them.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      return std::unexpected("line without a key: " + line);
    }
    const std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (value.starts_with(' ')) {
      value.erase(0, 1);
    }
    if (key == "args") {
      auto args = split_args(value);
      if (!args) {
        return std::unexpected(args.error());
      }
      file.args = std::move(*args);
      has_args = true;
    } else if (key == "cwd") {
      file.cwd = value;
    } else if (key == "status") {
      file.status = std::stoi(value);
      has_status = true;
    } else if (key == "output") {
      file.output = value;
    } else if (key == "fifo") {
      file.fifos.emplace_back(value);
    } else if (key == "address_space") {
      file.address_space_kib = std::stoull(value);
    } else if (key == "env" || key == "clean_env") {
      auto words = split_env(value);
      if (!words) {
        return std::unexpected(words.error());
      }
      if (key == "clean_env") {
        // Each clean_env line stays a list of its own and means one more run, while env lines add
        // up to a single list.
        file.clean_envs.push_back(std::move(*words));
      } else {
        file.env.insert(file.env.end(), words->begin(), words->end());
      }
    } else {
      return std::unexpected("unknown key: " + key);
    }
  }
  // Flags are needed because the values cannot tell: an args line may be empty, and status 0 is
  // also the default.
  if (!has_args || !has_status) {
    return std::unexpected("case.txt needs an args line and a status line");
  }
  return file;
}

} // namespace zarvo::e2e
