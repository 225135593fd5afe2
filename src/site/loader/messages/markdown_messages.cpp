/*
 * Formats the configured Markdown messages ahead of rendering, so that one that fails or comes out
 * blank ends content loading with an error placed at its setting. The margin-footnote marker is
 * checked before the table-scroll label, and the first failure is the one returned. Both checks
 * pass each formatting result through refusal and hand a refused one to failing_locale, which
 * finds the message's definition and builds the diagnostic.
 */
#include "src/site/loader/messages/markdown_messages.h"

#include "src/config/names.h"

#include <algorithm>

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

constexpr std::string_view marker_setting = "margin-footnote marker-message";
constexpr std::string_view scroll_setting = "table-scroll message";

// A message that failed without saying why must still fail here: passed
// over, it would break the build only when a page renders it.
constexpr std::string_view silent_failure = "message could not be formatted";

// Why a formatted message is refused, if it is.
std::optional<std::string>
refusal(const std::expected<std::string, localization::MessageFailure> &formatted,
        std::string_view blank_reason) {
  if (!formatted) {
    return formatted.error().text.value_or(std::string(silent_failure));
  }
  // Text made only of spaces and tabs is refused like the empty string. The caller supplies the
  // reason, since only it knows whether a footnote number was involved.
  if (config::is_blank(*formatted)) {
    return std::string(blank_reason);
  }
  return std::nullopt;
}

// The setting's source is dereferenced, so it must be present; check_markdown_messages tests that
// before it starts either check.
errors::SiteError
configured_message_error(const config::ConfiguredMessage &setting, std::string_view name,
                         std::string help,
                         std::optional<localization::MessageDefinition> definition) {
  errors::MarkdownMessageConfigurationDiagnostic record{
      std::string(name), *setting.source, setting.span, std::move(help), {}};
  // Without a definition the error still stands, only with nothing related to point to.
  if (definition) {
    record.related.push_back({std::move(definition->source), definition->span});
  }
  return record;
}

// Needs a catalogue: check_marker returns before this when it is null, and check_scroll_label is
// not called without one.
errors::SiteError failing_locale(const MarkdownMessageInputs &inputs,
                                 const config::ConfiguredMessage &setting, std::string_view name,
                                 std::string_view requirement, const bcp47::Locale &locale,
                                 const std::string &reason) {
  auto definition = inputs.catalog->find_definition(locale, setting.id);
  // A locale may have no definition of its own. If de has none but the default locale en does, the
  // error for de points to the one in en.
  if (!definition) {
    definition = inputs.catalog->find_definition(inputs.i18n.default_locale, setting.id);
  }
  return configured_message_error(setting, name,
                                  std::string(requirement) + " for locale " +
                                      bcp47::to_string(locale) + ": " + reason,
                                  std::move(definition));
}

// The highest margin-footnote number that a locale's pages use (at least
// 1), or nothing when none of them renders margin footnotes.
std::optional<std::uint64_t> highest_note(const PageMap &pages) {
  std::optional<std::uint64_t> highest;
  for (const PageDefinition &page : pages.pages) {
    if (!page.margin_footnote_plan) {
      continue;
    }
    // Starts from the highest number so far, or from 1, so a page with a plan but no notes still
    // asks for number 1. Pages with highest notes 3, none and 2 give 3, 3 and 3 in turn.
    std::uint64_t number = highest.value_or(1);
    for (const auto &[offset, note] : page.margin_footnote_plan->notes) {
      number = std::max(number, note.number);
    }
    highest = number;
  }
  return highest;
}

std::expected<void, errors::SiteError> check_marker(const MarkdownMessageInputs &inputs,
                                                    const config::ConfiguredMessage &setting) {
  std::map<bcp47::Locale, std::uint64_t> needed;
  for (const auto &[locale, pages] : inputs.pages) {
    if (const auto highest = highest_note(pages)) {
      needed.emplace(locale, *highest);
    }
  }
  // Needs no formatting, so it comes before the test for a catalogue. An excluded draft keeps the
  // setting from counting as unused, but adds nothing to needed, so no message is formatted on its
  // account.
  if (needed.empty() && !inputs.draft_uses_margin_footnotes) {
    return Failure(configured_message_error(
        setting, marker_setting,
        "remove [markdown.margin_footnotes], or select margin footnotes for a rendered page",
        std::nullopt));
  }
  if (inputs.catalog == nullptr) {
    return {};
  }
  for (const auto &[locale, highest] : needed) {
    // Every number is tried, not just the highest, because a message can choose its text by number
    // and fail for one alone. A highest number of 3 formats 1, 2 and 3.
    for (std::uint64_t n = 1; n <= highest; ++n) {
      const auto reason =
          refusal(inputs.catalog->format_localized_message(locale, setting.id, n),
                  "message formats to empty text for footnote " + std::to_string(n));
      if (reason) {
        return Failure(failing_locale(inputs, setting, marker_setting,
                                      "define a non-empty message that accepts $number", locale,
                                      *reason));
      }
    }
  }
  return {};
}

std::expected<void, errors::SiteError>
check_scroll_label(const MarkdownMessageInputs &inputs, const config::ConfiguredMessage &setting) {
  // Unlike the marker, the label is tried in each configured locale, whether or not it has pages,
  // and without a number.
  for (const auto &[locale, direction] : inputs.i18n.locales) {
    const auto reason =
        refusal(inputs.catalog->format_localized_message(locale, setting.id, std::nullopt),
                "message formats to empty text");
    if (reason) {
      return Failure(failing_locale(inputs, setting, scroll_setting, "define a non-empty message",
                                    locale, *reason));
    }
  }
  return {};
}

} // namespace

std::expected<void, errors::SiteError>
check_markdown_messages(const MarkdownMessageInputs &inputs) {
  const auto &marker = inputs.markdown.margin_footnotes;
  // A setting without a source is skipped: an error could not say where it stands.
  if (marker && marker->source) {
    if (auto checked = check_marker(inputs, *marker); !checked) {
      return checked;
    }
  }
  const auto &scroll = inputs.markdown.tables;
  // Here the catalogue is tested before the call, because this check consists of formatting alone.
  // The marker check runs without one, for its test of unused settings.
  if (scroll && scroll->source && inputs.catalog != nullptr) {
    return check_scroll_label(inputs, *scroll);
  }
  return {};
}

} // namespace zarvo::site
