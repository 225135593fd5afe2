/*
 * Builds one label per task-list marker in a single pass over the parse events. A stack of item
 * frames tells which item an event stands in, and a marker ties the innermost frame to a new entry
 * in labels. Text pieces are appended raw, and only after the pass is each label normalised, so
 * white space may span several events.
 */
#include "src/markdown/search_text/task_labels.h"

#include "lib/utf8/white_space.h"
#include "src/markdown/detail/unicode.h"
#include "src/markdown/search_text/plain_text.h"

namespace zarvo::markdown {
namespace {

using commonmark::Kind;
using commonmark::Tag;

// An open list item. The other two fields mean something only once a marker has set `task`.
struct ItemFrame {
  bool task = false;
  std::size_t label_index = 0;
  std::size_t list_depth = 0;
};

// The label's words joined by single spaces; none when it has none.
std::optional<std::string> normalise_label(const std::string &label) {
  std::string out;
  std::size_t word_start = 0;
  bool in_word = false;
  // Copies the word that ends at `at`, and does nothing between words. For " a  b" it copies [1,
  // 2) and then, at the end, [4, 5), giving "a b".
  auto end_word = [&](std::size_t at) {
    if (in_word) {
      out += out.empty() ? "" : " ";
      out.append(label, word_start, at - word_start);
      in_word = false;
    }
  };
  detail::for_each_character(label, [&](char32_t c, std::size_t pos, std::size_t) {
    if (utf8::is_white_space(c)) {
      end_word(pos);
    } else if (!in_word) {
      word_start = pos;
      in_word = true;
    }
  });
  // A last word that runs to the end has no white space after it to close it.
  end_word(label.size());
  if (out.empty()) {
    return std::nullopt;
  }
  return out;
}

// What an event adds to the label of the item it stands in, if anything.
std::optional<std::string> label_text(const commonmark::Event &event) {
  switch (event.kind) {
  case Kind::text:
  case Kind::code:
  case Kind::inline_math:
  case Kind::display_math:
    return event.text;
  case Kind::html:
  case Kind::inline_html:
    return html_to_plain_text(event.text);
  case Kind::soft_break:
  case Kind::hard_break:
    return " ";
  default:
    return std::nullopt;
  }
}

} // namespace

std::vector<std::optional<std::string>> collect_task_item_labels(const EventList &events) {
  std::vector<std::optional<std::string>> labels;
  std::vector<ItemFrame> frames;
  // The number of lists open at this point. It is unsigned, so each list end must have had its
  // start.
  std::size_t depth = 0;
  for (const commonmark::Event &event : events) {
    if (event.is_start(Tag::list)) {
      ++depth;
    } else if (event.is_end(Tag::list)) {
      --depth;
    } else if (event.is_start(Tag::item)) {
      frames.push_back({});
    } else if (event.is_end(Tag::item)) {
      if (!frames.empty()) {
        frames.pop_back();
      }
    } else if (event.kind == Kind::task_list_marker) {
      // Starts as an empty string, not as none, because text is appended only to a label that
      // holds a value.
      labels.emplace_back(std::string());
      if (!frames.empty()) {
        frames.back() = {true, labels.size() - 1, depth};
      }
    } else if (auto piece = label_text(event)) {
      // Only the innermost item counts, and only at the depth where its marker stood, so the text
      // of a nested item does not reach its parent's label. Text after the nested list is added
      // again.
      if (!frames.empty() && frames.back().task && frames.back().list_depth == depth &&
          labels[frames.back().label_index]) {
        *labels[frames.back().label_index] += *piece;
      }
    }
  }
  // Labels with no words turn into none here but keep their place.
  for (auto &label : labels) {
    if (label) {
      label = normalise_label(*label);
    }
  }
  return labels;
}

} // namespace zarvo::markdown
