// Test support for content loading: how a failure reads once the temporary
// tree's root is written $T.
#pragma once

#include "src/errors/site_error.h"

#include <expected>
#include <filesystem>
#include <string>

namespace zarvo::errors::testing {

inline std::string with_root_as_t(std::string text, const std::filesystem::path &root) {
  const std::string &from = root.native();
  if (from.empty()) {
    return text;
  }
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 2)) {
    text.replace(at, from.size(), "$T");
  }
  return text;
}

// "ok" or the failure's message (with its code after " | " when it has one).
template <class T>
std::string outcome(const std::expected<T, errors::SiteError> &result,
                    const std::filesystem::path &root) {
  if (result) {
    return "ok";
  }
  std::string text = result.error().message();
  if (const auto code = result.error().code()) {
    text += " | " + *code;
  }
  return with_root_as_t(std::move(text), root);
}

} // namespace zarvo::errors::testing
