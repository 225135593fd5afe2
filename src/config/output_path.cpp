#include "src/config/output_path.h"

#include "lib/utf8/utf8.h"
#include "src/config/detail/path_split.h"

#include <algorithm>
#include <array>

namespace zarvo::config {
namespace {

constexpr std::string_view forbidden_characters = ":<>\"/\\|?*";

bool has_control_character(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded step = utf8::decode(text, pos);
    const char32_t c = step.scalar;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      return true;
    }
    pos += step.length;
  }
  return false;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

bool is_device_name(std::string_view stem) {
  static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
  const std::string upper = ascii_upper(stem);
  if (std::ranges::find(plain, upper) != plain.end()) {
    return true;
  }
  const std::string_view name = upper;
  if (!name.starts_with("COM") && !name.starts_with("LPT")) {
    return false;
  }
  const std::string_view suffix = name.substr(3);
  // "1" to "9", or a superscript one, two or three.
  return (suffix.size() == 1 && suffix[0] >= '1' && suffix[0] <= '9') || suffix == "\u00B9" ||
         suffix == "\u00B2" || suffix == "\u00B3";
}

const char *const output_path_message =
    "output paths must be non-empty relative paths with portable filename components";

} // namespace

bool is_portable_path_component(std::string_view component) {
  if (component.empty() || component == "." || component == "..") {
    return false;
  }
  if (component.back() == ' ' || component.back() == '.') {
    return false;
  }
  if (component.find_first_of(forbidden_characters) != std::string_view::npos ||
      has_control_character(component)) {
    return false;
  }
  return !is_device_name(component.substr(0, component.find('.')));
}

std::vector<std::string_view> OutputPath::components() const {
  return detail::split_path(text_).components;
}

std::expected<OutputPath, std::string> validate_output_path(std::string_view text) {
  if (text.empty() || text.front() == '/' || !utf8::is_valid(text)) {
    return std::unexpected(output_path_message);
  }
  const detail::SplitPath split = detail::split_path(text);
  if (split.leading_dot || split.components.empty() ||
      !std::ranges::all_of(split.components, is_portable_path_component)) {
    return std::unexpected(output_path_message);
  }
  return OutputPath(detail::join_components(split.components));
}

bool starts_with_reserved_namespace(const OutputPath &path) {
  return path.components().front() == "__zarvo";
}

std::string_view last_extension(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return {};
  }
  return name.substr(dot + 1);
}

} // namespace zarvo::config
