// Debug forms of the generated documents' errors.
#include "src/errors/generated_errors.h"

#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

// An alternative without fields is shown as its bare name, without braces; inside a SiteError it
// reads Feed(MissingOrigin).
std::string form(const FeedError::MissingOrigin &) {
  return "MissingOrigin";
}
// The fields are added in the order in which the struct declares them, and the other records here
// keep to the same order.
std::string form(const FeedError::Localization &r) {
  return DebugStruct("Localization")
      .field("feed", r.feed)
      .field("field", r.field)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}
std::string form(const FeedError::MissingEntryMetadata &r) {
  return DebugStruct("MissingEntryMetadata")
      .field("feed", r.feed)
      .field("page", r.page)
      .field("field", r.field)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}
// The locale goes through raw_field because debug_form has already formatted it, whereas field
// takes the plain value and does the formatting itself.
std::string form(const FeedError::MissingEmptyMetadata &r) {
  return DebugStruct("MissingEmptyMetadata")
      .field("feed", r.feed)
      .raw_field("locale", debug_form(r.locale))
      .field("field", r.field)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}
std::string form(const FeedError::InvalidXmlText &r) {
  return DebugStruct("InvalidXmlText")
      .field("feed", r.feed)
      .field("field", r.field)
      .field("character", r.character)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}

// A URL of "u" gives UrlTooLong { url: "u" }, with the string in quotes.
std::string form(const SitemapError::UrlTooLong &r) {
  return DebugStruct("UrlTooLong").field("url", r.url).finish();
}
std::string form(const SitemapError::EntryTooLarge &r) {
  return DebugStruct("EntryTooLarge").field("url", r.url).finish();
}
std::string form(const SitemapError::IndexTooLarge &) {
  return "IndexTooLarge";
}

std::string form(const SearchError::OutputPath &r) {
  return DebugStruct("OutputPath")
      .field("name", r.name)
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .finish();
}
// The cause is shown by its message alone. A null source becomes an empty string, so the debug
// form can be taken even when no cause was set.
std::string form(const SearchError::Serialize &r) {
  return DebugStruct("Serialize")
      .field("name", r.name)
      .field("source", r.source ? r.source->message() : std::string())
      .finish();
}

} // namespace

// The held alternative's type selects the form overload, so each alternative of the variant needs
// one above for this to compile. The area's name, such as Feed, is not part of this text.
std::string debug_form(const FeedError &error) {
  return std::visit([](const auto &r) { return form(r); }, error.failure);
}

std::string debug_form(const SitemapError &error) {
  return std::visit([](const auto &r) { return form(r); }, error.failure);
}

std::string debug_form(const SearchError &error) {
  return std::visit([](const auto &r) { return form(r); }, error.failure);
}

// This record is a plain struct and not a variant, so its form is built directly. The field is
// shown as "template", a name the C++ member cannot have because it is a keyword.
std::string debug_form(const MissingTemplate &record) {
  return DebugStruct("MissingTemplate")
      .field("template", record.template_name)
      .field("source_code", record.source_code)
      .field("span", record.span)
      .field("help", record.help)
      .finish();
}

} // namespace zarvo::errors
