/*
 * Turns a stream of HTML tokens into the text used for search. html_to_plain_text feeds the
 * tokenizer's output through a sink to collect_search_text, which sends tags to start_tag and
 * end_tag and appends characters. All of them share one PlainTextCollector: while its skip_stack
 * holds an element, neither text nor breaks are added.
 */
#include "src/markdown/search_text/plain_text.h"

#include "lib/html/tokenizer.h"

#include <algorithm>
#include <array>

namespace zarvo::markdown {
namespace {

// Sorted, for binary search.
constexpr std::array<std::string_view, 48> kBlockElements{
    "address", "article",  "aside",  "blockquote", "br",       "caption",    "dd",      "details",
    "dialog",  "div",      "dl",     "dt",         "fieldset", "figcaption", "figure",  "footer",
    "form",    "h1",       "h2",     "h3",         "h4",       "h5",         "h6",      "header",
    "hgroup",  "hr",       "img",    "legend",     "li",       "main",       "menu",    "nav",
    "ol",      "optgroup", "option", "p",          "pre",      "search",     "section", "summary",
    "table",   "tbody",    "td",     "tfoot",      "th",       "thead",      "tr",      "ul"};

bool is_skipped_element(std::string_view name) {
  return name == "style" || name == "script" || name == "template";
}

// The break before a block separates it from earlier text, and elements without content get a
// second one after them. With "a<br/>b" the first break gives "a" and two line feeds, the second
// adds nothing, and "b" follows.
void start_tag(PlainTextCollector &collector, const html::StartTag &tag) {
  const bool skipped = is_skipped_element(tag.name);
  if (skipped) {
    collector.skip_stack.push_back(tag.name);
  }
  // Read after the push, so a skipped element hides itself as well as its content.
  const bool visible = collector.skip_stack.empty();
  const bool block = is_block_html_element(tag.name);
  if (visible && block) {
    append_paragraph_break(collector);
  }
  if (visible && tag.name == "img") {
    const auto alt = std::ranges::find(tag.attributes, "alt", &html::Attribute::name);
    if (alt != tag.attributes.end()) {
      append_alt_text(collector, alt->value);
    }
  }
  if (visible && block &&
      (tag.self_closing || tag.name == "img" || tag.name == "br" || tag.name == "hr")) {
    append_paragraph_break(collector);
  }
  // No end tag is awaited for a self-closing one, so it is popped at once; otherwise
  // "<script/>after" would lose its text.
  if (tag.self_closing && skipped) {
    collector.skip_stack.pop_back();
  }
}

// Inside a skipped element only the end tag of the innermost one has an effect. A "</p>" within a
// template neither pops the stack nor adds a break.
void end_tag(PlainTextCollector &collector, const html::EndTag &tag) {
  if (!collector.skip_stack.empty()) {
    if (collector.skip_stack.back() == tag.name) {
      collector.skip_stack.pop_back();
    }
  } else if (is_block_html_element(tag.name)) {
    append_paragraph_break(collector);
  }
}

class CollectorSink final : public html::TokenSink {
public:
  void token(const html::Token &token) override { collect_search_text(collector, token); }
  PlainTextCollector collector;
};

} // namespace

bool is_block_html_element(std::string_view name) {
  return std::ranges::binary_search(kBlockElements, name);
}

// Adds only what is missing, so adjacent blocks do not pile up empty lines: a text ending in one
// line feed gets one more.
void append_paragraph_break(std::string &text) {
  if (text.empty() || text.ends_with("\n\n")) {
    return;
  }
  text += text.ends_with('\n') ? "\n" : "\n\n";
}

void append_paragraph_break(PlainTextCollector &collector) {
  append_paragraph_break(collector.text);
}

void append_alt_text(PlainTextCollector &collector, std::string_view alt) {
  collector.text += alt;
}

// Other tokens, such as comments, add nothing.
void collect_search_text(PlainTextCollector &collector, const html::Token &token) {
  if (const auto *start = std::get_if<html::StartTag>(&token)) {
    start_tag(collector, *start);
  } else if (const auto *end = std::get_if<html::EndTag>(&token)) {
    end_tag(collector, *end);
  } else if (const auto *characters = std::get_if<html::Characters>(&token)) {
    if (collector.skip_stack.empty()) {
      collector.text += characters->text;
    }
  }
}

std::string html_to_plain_text(std::string_view fragment) {
  CollectorSink sink;
  html::tokenize(fragment, sink);
  return std::move(sink.collector.text);
}

} // namespace zarvo::markdown
