/*
 * Turns the value of a `toc` or `footnotes` setting into either a disabled marker or a checked
 * table. Both public readers bundle their arguments in a `Setting` and pass it to
 * `read_content_choice`, which deals with booleans, wrong types and the `content` name. An empty
 * choice means `false` and ends the reading there. A table goes on to the unknown-key check, and
 * for `toc` also to the level checks in `read_levels`. The first failure ends the reading, so the
 * order of the checks decides which message an input with several faults gets.
 */
#include "src/site/policy/content_settings.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/site/metadata/key_spans.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// The words that differ between the two settings.
struct SettingWords {
  std::string_view field;   // "toc"
  std::string_view use_for; // what a table of that name does
};

constexpr SettingWords toc_words{"toc", "configure a table of contents"};
constexpr SettingWords footnotes_words{"footnotes", "select a Markdown source"};

// The value being read and the table name under which its keys are looked
// for in the file's text.
struct Setting {
  // `value` and `file` are references, so a `Setting` must not outlive the arguments of the reader
  // that builds it. Both readers keep it as a local and pass it down by reference.
  const toml::Value &value;
  const DefinitionText &file;
  std::string_view table; // "toc" in a page file, "pages.toc" in a descriptor

  // A failure about `key`, labelled at the key where it starts its own line
  // in the `[table]` section, else at the whole value.
  errors::SiteError invalid_key(std::string_view key, std::string message) const {
    // `table` and `key` only help to find the label, while the message is built by the caller from
    // the bare field name. A descriptor's fault can therefore be searched for under `pages.toc`
    // and still be reported as `toc.content`.
    return invalid_setting(file, find_table_key_span(file.text, value.span(), table, key),
                           std::move(message));
  }
};

// What the common part of both readers found in a table value.
struct ContentChoice {
  toml::Table table;
  std::string content;
  diagnostics::Span content_span;
};

// Steps shared by both settings: `false`, the table, and its `content`.
std::expected<std::optional<ContentChoice>, errors::SiteError>
read_content_choice(const Setting &setting, SettingWords words) {
  const toml::Value &value = setting.value;
  const std::string field(words.field);
  // Booleans are handled before the table test so that `true` gets its own advice. `toc = true` is
  // told to use [toc], while `toc = 3` falls through to the message asking for false or a table.
  if (value.is_boolean()) {
    if (!value.as_boolean()) {
      // This is a success holding an empty optional, not a failure. Callers must test the
      // `expected` first and then the optional inside it.
      return std::nullopt;
    }
    return Failure(invalid_setting(setting.file, value.span(),
                                   "field `" + field + "` accepts only false; use [" + field +
                                       "] to " + std::string(words.use_for)));
  }
  if (!value.is_table()) {
    return Failure(
        invalid_setting(setting.file, value.span(),
                        "field `" + field + "` must be false or a [" + field + "] table"));
  }
  const toml::Table table = value.as_table();
  const std::optional<toml::Member> content = table.find("content");
  // A missing `content` and one of the wrong type share this failure. It is labelled at the whole
  // value because a missing key has no place of its own in the text. The test also guarantees a
  // string for the `as_string` calls below.
  if (!content || !content->value.is_string()) {
    return Failure(invalid_setting(setting.file, value.span(),
                                   field + ".content must be a string declared content name"));
  }
  if (!config::is_simple_identifier(content->value.as_string())) {
    return Failure(
        setting.invalid_key("content", field + ".content must be a simple declared content name"));
  }
  // `content_span` is taken from the key, not from the string after it, so later diagnostics that
  // use it point at the word `content`.
  return ContentChoice{table, std::string(content->value.as_string()),
                       config::to_span(content->key_span)};
}

// The first key of `table`, in byte order, that is not among `known`.
std::expected<void, errors::SiteError> refuse_unknown_keys(const toml::Table &table,
                                                           std::span<const std::string_view> known,
                                                           const Setting &setting,
                                                           SettingWords words) {
  // One unknown key is reported per run. With `depth` and `zone` both unknown, `depth` is named
  // and `zone` appears only once the first is gone.
  for (const toml::Member member : table) {
    if (std::ranges::find(known, member.key) == known.end()) {
      return Failure(setting.invalid_key(member.key, "unknown " + std::string(words.field) +
                                                         " field " +
                                                         quoted_form::text(member.key)));
    }
  }
  return {};
}

// A level as written: absent gives `fallback`; an integer from 0 to 255 that
// number; anything else nothing.
std::optional<std::uint8_t> read_level(const toml::Table &table, std::string_view key,
                                       std::uint8_t fallback) {
  const std::optional<toml::Member> member = table.find(key);
  if (!member) {
    return fallback;
  }
  if (!member->value.is_integer()) {
    return std::nullopt;
  }
  const auto number = member->value.as_integer().to_u64();
  // The empty result is tested before it is dereferenced. The bound of 255 is what makes the
  // narrowing cast below lossless: 300 gives nothing here, while 7 passes and is left to the
  // heading-level check.
  if (!number || *number > 255) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*number);
}

bool is_heading_level(std::uint8_t level) {
  return level >= 1 && level <= 6;
}

std::string level_message(std::string_view key) {
  return "toc." + std::string(key) + " must be an integer from 1 through 6";
}

// Levels are judged in two stages around the unknown-key check. With an unknown key `depth` also
// present, `min_level = 300` is reported as a bad level, but `min_level = 0` is reported as
// unknown field `depth`. Moving the range checks up would change which message users see.
std::expected<TocSetting, errors::SiteError> read_levels(ContentChoice choice,
                                                         const Setting &setting) {
  // An empty result means a bad value, not a missing key, because a missing key already gives the
  // fallback of 1.
  const std::optional<std::uint8_t> min = read_level(choice.table, "min_level", 1);
  if (!min) {
    return Failure(setting.invalid_key("min_level", level_message("min_level")));
  }
  const std::optional<std::uint8_t> max = read_level(choice.table, "max_level", 6);
  if (!max) {
    return Failure(setting.invalid_key("max_level", level_message("max_level")));
  }
  if (auto refused = refuse_unknown_keys(choice.table, toc_table_keys, setting, toc_words);
      !refused) {
    return Failure(std::move(refused.error()));
  }
  if (!is_heading_level(*min)) {
    return Failure(setting.invalid_key("min_level", level_message("min_level")));
  }
  if (!is_heading_level(*max)) {
    return Failure(setting.invalid_key("max_level", level_message("max_level")));
  }
  // The default minimum of 1 cannot exceed a maximum that has passed the check above, so this
  // fails only when `min_level` was written. For example, `min_level = 3` with `max_level = 2` is
  // refused, while `min_level = 3` alone is compared with 6 and accepted.
  if (*min > *max) {
    return Failure(setting.invalid_key("min_level", "toc.min_level must not exceed toc.max_level"));
  }
  return TocTable{std::move(choice.content), choice.content_span,
                  config::to_span(setting.value.span()), *min, *max};
}

} // namespace

std::expected<TocSetting, errors::SiteError>
read_toc_policy(const toml::Value &value, const DefinitionText &file, std::string_view table) {
  const Setting setting{value, file, table};
  // The result is wrapped twice: `!choice` is a failure, `!*choice` is the setting `false`, and
  // `**choice` is the table's content.
  auto choice = read_content_choice(setting, toc_words);
  if (!choice) {
    return Failure(std::move(choice.error()));
  }
  if (!*choice) {
    return SettingDisabled{config::to_span(value.span())};
  }
  return read_levels(std::move(**choice), setting);
}

std::expected<FootnotesSetting, errors::SiteError> read_footnotes_policy(const toml::Value &value,
                                                                         const DefinitionText &file,
                                                                         std::string_view table) {
  const Setting setting{value, file, table};
  auto choice = read_content_choice(setting, footnotes_words);
  if (!choice) {
    return Failure(std::move(choice.error()));
  }
  if (!*choice) {
    return SettingDisabled{config::to_span(value.span())};
  }
  // This check needs the table inside the choice, so it runs before the content string is moved
  // out below.
  if (auto refused =
          refuse_unknown_keys((*choice)->table, footnotes_table_keys, setting, footnotes_words);
      !refused) {
    return Failure(std::move(refused.error()));
  }
  return FootnotesTable{std::move((*choice)->content), (*choice)->content_span,
                        config::to_span(value.span())};
}

} // namespace zarvo::site
