#include "src/output/output_path.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"
#include "src/files/path_components.h"

#include <algorithm>
#include <array>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace zarvo::output {
namespace {

using files::PathComponent;
using files::split_components;

const char *const refusal =
    "output paths must be non-empty relative paths with portable filename components";

// The ASCII characters no component may hold: the controls and the
// characters some file system refuses in a name.
constexpr std::array<bool, 0x80> refused_ascii = [] {
  std::array<bool, 0x80> refused{};
  for (int c = 0; c < 0x20; ++c) {
    refused[c] = true;
  }
  refused[0x7F] = true;
  for (const char c : std::string_view(":<>\"/\\|?*")) {
    refused[static_cast<unsigned char>(c)] = true;
  }
  return refused;
}();

// Whether `text` holds a refused ASCII character or a C1 control. One pass:
// only characters beyond ASCII are decoded, and every output path's
// components are judged once each.
bool has_refused_character(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (refused_ascii[byte]) {
        return true;
      }
      ++pos;
      continue;
    }
    const utf8::Decoded step = utf8::decode(text, pos);
    if (step.scalar >= 0x80 && step.scalar <= 0x9F) {
      return true;
    }
    pos += step.length;
  }
  return false;
}

bool is_device_name(std::string_view stem) {
  static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
  const std::string upper = ascii::to_upper(stem);
  if (std::ranges::find(plain, upper) != plain.end()) {
    return true;
  }
  const std::string_view name = upper;
  if (!name.starts_with("COM") && !name.starts_with("LPT")) {
    return false;
  }
  const std::string_view suffix = name.substr(3);
  return (suffix.size() == 1 && suffix[0] >= '1' && suffix[0] <= '9') || suffix == "\u00B9" ||
         suffix == "\u00B2" || suffix == "\u00B3";
}

// The normal components of `path`, or nothing when it has another kind.
std::vector<std::string_view> normal_components(std::string_view path) {
  std::vector<std::string_view> names;
  for (const PathComponent &c : split_components(path)) {
    if (c.kind == PathComponent::Kind::Normal) {
      names.push_back(c.name);
    }
  }
  return names;
}

std::string join(const std::vector<std::string_view> &names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) {
      text += '/';
    }
    text += name;
  }
  return text;
}

bool is_valid_output_text(std::string_view text) {
  if (text.empty() || text.front() == '/') {
    return false;
  }
  const std::vector<PathComponent> components = split_components(text);
  return !components.empty() && std::ranges::all_of(components, [](const PathComponent &c) {
    return c.kind == PathComponent::Kind::Normal && utf8::is_valid(c.name) &&
           is_portable_path_component(c.name);
  });
}

} // namespace

std::vector<std::string_view> OutputPath::components() const {
  return normal_components(text_);
}

std::string OutputPath::portable_text() const {
  // Most texts are already their components joined with "/" (no empty and
  // no "." piece, the only ones a valid text can skip); URLs of every page
  // and listing member take this form, so it is worth not splitting them.
  const std::string_view text = text_;
  if (!text.ends_with('/') && !text.ends_with("/.") && text.find("//") == std::string_view::npos &&
      text.find("/./") == std::string_view::npos) {
    return text_;
  }
  return join(components());
}

std::filesystem::path OutputPath::below(const std::filesystem::path &root) const {
  std::string joined = root.native();
  for (const std::string_view name : components()) {
    files::append_component(joined, name);
  }
  return std::filesystem::path(std::move(joined));
}

bool operator==(const OutputPath &a, const OutputPath &b) {
  return compare_paths(a.text_, b.text_) == 0;
}

std::strong_ordering operator<=>(const OutputPath &a, const OutputPath &b) {
  return compare_paths(a.text_, b.text_);
}

bool is_portable_path_component(std::string_view component) {
  if (component.empty() || component == "." || component == "..") {
    return false;
  }
  if (component.back() == ' ' || component.back() == '.') {
    return false;
  }
  if (has_refused_character(component)) {
    return false;
  }
  return !is_device_name(component.substr(0, component.find('.')));
}

std::expected<OutputPath, std::string> validate_output_path(std::string text) {
  if (!is_valid_output_text(text)) {
    return std::unexpected(refusal);
  }
  return OutputPath(std::move(text));
}

bool is_reserved_output_path(std::string_view path) {
  const std::vector<PathComponent> components = split_components(path);
  if (components.empty() || components.front().kind != PathComponent::Kind::Normal) {
    return false;
  }
  if (components.front().name == reserved_component) {
    return true;
  }
  return components.size() == 1 && components.front().name == ".zarvo-output";
}

std::strong_ordering compare_paths(std::string_view a, std::string_view b) {
  files::ComponentCursor left(a);
  files::ComponentCursor right(b);
  while (true) {
    const std::optional<PathComponent> l = left.next();
    const std::optional<PathComponent> r = right.next();
    if (!l || !r) {
      return l.has_value() <=> r.has_value();
    }
    if (l->kind != r->kind) {
      return l->kind <=> r->kind;
    }
    if (const int order = l->name.compare(r->name); order != 0) {
      return order <=> 0;
    }
  }
}

// The collision key of output paths, through ICU's normaliser and its full
// lowercase mapping.

namespace {

const icu::Normalizer2 &nfc() {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns the instance for the life of the process; it never changes.
  return *icu::Normalizer2::getNFCInstance(status);
}

icu::UnicodeString to_nfc(const icu::UnicodeString &text) {
  UErrorCode status = U_ZERO_ERROR;
  return nfc().normalize(text, status);
}

// Each character is lowered on its own, so no context rule applies: a
// capital sigma is never turned into the final form.
icu::UnicodeString lower_each_character(const icu::UnicodeString &text) {
  icu::UnicodeString lowered;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (c < 0x80) {
      lowered.append(ascii::to_lower(c));
    } else {
      lowered.append(icu::UnicodeString(c).toLower(icu::Locale::getRoot()));
    }
  }
  return lowered;
}

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

std::string component_key(std::string_view name) {
  if (is_ascii(name)) {
    // NFC leaves ASCII as it is, and its lowercase is ASCII again.
    return ascii::to_lower(name);
  }
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  std::string key;
  to_nfc(lower_each_character(to_nfc(text))).toUTF8String(key);
  return key;
}

} // namespace

std::string portable_path_key(std::string_view path) {
  std::string key;
  for (const files::PathComponent &c : files::split_components(path)) {
    if (c.kind != files::PathComponent::Kind::Normal || !utf8::is_valid(c.name)) {
      continue;
    }
    if (!key.empty()) {
      key += '/';
    }
    key += component_key(c.name);
  }
  return key;
}

} // namespace zarvo::output
