// Output paths written in zarvo.toml: relative paths below the output
// folder whose every component is a file name that works on every common
// file system.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::config {

// Not empty, "." or ".."; no trailing space or "."; no control character
// (U+0000 to U+001F, U+007F to U+009F) and none of : < > " / \ | ? *; and
// the part before the first ".", upper-cased, is no reserved device name
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, COM or LPT followed by
// a superscript 1, 2 or 3).
bool is_portable_path_component(std::string_view component);

// A validated output path: its components joined with "/".
class OutputPath {
public:
  const std::string &text() const { return text_; }
  // The components, in order; never empty.
  std::vector<std::string_view> components() const;

  friend bool operator==(const OutputPath &, const OutputPath &) = default;

private:
  friend std::expected<OutputPath, std::string> validate_output_path(std::string_view text);
  explicit OutputPath(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

// Accepts a non-empty relative path whose components, split at "/" with
// repeated slashes and inner "." components skipped (a leading "." stays
// and fails), are valid UTF-8 and portable. Otherwise fails with "output
// paths must be non-empty relative paths with portable filename
// components"; callers put the setting's name in front.
std::expected<OutputPath, std::string> validate_output_path(std::string_view text);

// The first component is exactly "__zarvo", the namespace of the files
// Zarvo itself publishes.
bool starts_with_reserved_namespace(const OutputPath &path);

// The text after the last "." of the last component; empty when it has no
// "." or its only "." is its first character.
std::string_view last_extension(std::string_view path);

} // namespace zarvo::config
