// The developer-facing debug forms of error values: a type or variant name,
// then its fields as name-value pairs in braces in declaration order, or a
// wrapped value in parentheses; paths and texts quoted. They never reach
// users; tests and logs read them.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/diagnostic.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::diagnostics {
class SystemError;
}

namespace zarvo::files {
class WalkError;
}

namespace zarvo::errors {

std::string debug_form(const std::filesystem::path &path);
std::string debug_form(const std::string &text);
std::string debug_form(std::uint64_t number);
std::string debug_form(const diagnostics::Span &span);
std::string debug_form(const diagnostics::DiagnosticSource &source);
std::string debug_form(const diagnostics::SharedSource &source);
std::string debug_form(const diagnostics::SystemError &error);
std::string debug_form(const files::WalkError &error);
// Locale(LanguageIdentifier { language: "en", script: None, region:
// Some("US"), variants: [] })
std::string debug_form(const bcp47::Locale &locale);

template <class T> std::string debug_form(const std::vector<T> &items) {
  std::string out = "[";
  for (const T &item : items) {
    if (out.size() > 1) {
      out += ", ";
    }
    out += debug_form(item);
  }
  return out + "]";
}

// Builds "Name { a: x, b: y }" field by field.
class DebugStruct {
public:
  explicit DebugStruct(std::string_view name) : text_(name) {}

  template <class T> DebugStruct &field(std::string_view name, const T &value) {
    return raw_field(name, debug_form(value));
  }
  DebugStruct &raw_field(std::string_view name, const std::string &form);
  std::string finish() const;

private:
  std::string text_;
  bool has_fields_ = false;
};

// "Name { path: ... }", for a variant whose one field is a path.
std::string path_form(std::string_view name, const std::filesystem::path &path);

// "Name(inner)", for a variant that wraps one value.
std::string debug_tuple(std::string_view name, const std::string &inner);

} // namespace zarvo::errors
