/*
 * Turns picture blocks in a Markdown event list into raw HTML. The pass hands the source of each
 * paragraph to the parser, which splits off the fences, reads the TOML body and checks its fields;
 * the checked picture then goes to the HTML writer. The first failure ends the whole pass, and no
 * partial list is returned. Errors carry positions in the full Markdown text, so spans within the
 * body are shifted before they are reported.
 */
#include "src/markdown/picture/picture.h"

#include "lib/html/escape.h"
#include "lib/utf8/white_space.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/picture/checks.h"

#include <algorithm>

namespace zarvo::markdown {
namespace {

using commonmark::Tag;

// Runs the checks in a fixed order and stops at the first failure, so a block with several
// mistakes reports the earliest check: caption, scope, light, dark, ratio, dimensions, class. The
// fields are taken by value because their strings are moved into the result.
std::expected<PictureDirective, MarkdownError> check_fields(PictureFields fields, SourceRange block,
                                                            std::size_t span_base,
                                                            const PageScope *asset_scope) {
  // Trimming is for this test alone; a caption that passes is stored with its outer white space
  // intact.
  if (fields.caption && utf8::trim_white_space(fields.caption->value).empty()) {
    const toml::Span span = fields.caption->span;
    return std::unexpected(picture_error(PictureFault::empty_caption,
                                         "Markdown picture caption must not be empty",
                                         {span_base + span.start, span_base + span.end}));
  }
  if (!asset_scope) {
    return std::unexpected(picture_error(
        PictureFault::no_asset_scope, "Markdown pictures require checked asset resolution", block));
  }
  auto light = resolve_picture_source("light", fields.light, span_base, *asset_scope);
  if (!light) {
    return std::unexpected(std::move(light.error()));
  }
  auto dark = resolve_picture_source("dark", fields.dark, span_base, *asset_scope);
  if (!dark) {
    return std::unexpected(std::move(dark.error()));
  }
  // Cross-multiplying compares the ratios exactly, without division or rounding: 1200x800 and
  // 600x400 both give 480000, while 1200x800 and 600x500 give 600000 against 480000. The 64-bit
  // operand keeps the product from wrapping at 32 bits. When either image has no dimensions there
  // is nothing to compare, and the pair is accepted.
  if (light->dimensions && dark->dimensions &&
      std::uint64_t{light->dimensions->width} * dark->dimensions->height !=
          std::uint64_t{dark->dimensions->width} * light->dimensions->height) {
    const toml::Span span = fields.dark.span;
    return std::unexpected(
        picture_error(PictureFault::ratio_mismatch,
                      "light and dark Markdown picture assets have different aspect ratios",
                      {span_base + span.start, span_base + span.end}));
  }
  auto dimensions = check_picture_dimensions(fields.width, fields.height, light->dimensions,
                                             dark->dimensions.has_value(), span_base);
  if (!dimensions) {
    return std::unexpected(std::move(dimensions.error()));
  }
  PictureDirective picture{std::move(fields.alt.value),
                           std::move(*light),
                           std::move(*dark),
                           std::nullopt,
                           std::nullopt,
                           *dimensions};
  if (fields.caption) {
    picture.caption = std::move(fields.caption->value);
  }
  if (fields.class_names) {
    auto classes = check_picture_class(*fields.class_names, span_base);
    if (!classes) {
      return std::unexpected(std::move(classes.error()));
    }
    picture.class_names = std::move(*classes);
  }
  return picture;
}

// Adds the attribute with its leading space, so it can directly follow a tag name; without classes
// the tag stays as it is.
void append_class(std::string &html, const std::optional<std::string> &class_names) {
  if (class_names) {
    html += " class=\"";
    html::append_escaped(html, *class_names, html::Escape::Attribute);
    html += '"';
  }
}

} // namespace

std::expected<std::optional<PictureDirective>, MarkdownError>
parse_picture_directive(std::string_view text, std::size_t base, const PageScope *asset_scope) {
  // An ordinary paragraph leaves here as an empty optional, which callers must tell apart from an
  // error.
  if (!is_directive_line(text)) {
    return std::nullopt;
  }
  const SourceRange block{base, base + text.size()};
  const auto body = split_directive_lines(text);
  if (!body) {
    return std::unexpected(
        picture_error(PictureFault::unterminated,
                      "Markdown picture directive is missing its closing colon fence", block));
  }
  // Field spans count from the body, so they need both offsets: a block at 7 whose body starts 11
  // bytes in gives 18, and a field at 0 to 5 is reported at 18 to 23.
  const std::size_t span_base = base + body->offset;
  auto fields = parse_picture_fields(body->text);
  if (!fields) {
    const auto &span = fields.error().span;
    // A failure without a place of its own, such as a missing key, is reported on the whole block.
    return std::unexpected(picture_error(
        PictureFault::fields, "invalid Markdown picture fields: " + fields.error().description,
        span ? SourceRange{span_base + span->start, span_base + span->end} : block));
  }
  auto picture = check_fields(std::move(*fields), block, span_base, asset_scope);
  if (!picture) {
    return std::unexpected(std::move(picture.error()));
  }
  return std::move(*picture);
}

std::string write_picture_html(std::string_view light_url, std::string_view dark_url,
                               std::string_view alt, const std::optional<std::string> &caption,
                               const std::optional<std::string> &class_names,
                               const std::optional<Dimensions> &dimensions) {
  std::string html;
  if (caption) {
    html += "<figure";
    // With a caption the classes appear twice, here on the figure and again on the picture inside
    // it.
    append_class(html, class_names);
    html += ">\n";
  }
  html += "<picture";
  append_class(html, class_names);
  html += "><source media=\"(prefers-color-scheme: dark)\" srcset=\"";
  html::append_escaped(html, dark_url, html::Escape::Attribute);
  // The light image is the fallback that browsers show when the dark source's media query does not
  // match.
  html += "\"><img src=\"";
  html::append_escaped(html, light_url, html::Escape::Attribute);
  html += '"';
  if (dimensions) {
    html += " width=\"" + std::to_string(dimensions->width) + "\" height=\"" +
            std::to_string(dimensions->height) + '"';
  }
  html += " alt=\"";
  html::append_escaped(html, alt, html::Escape::Attribute);
  html += "\"></picture>";
  if (caption) {
    html += "\n<figcaption>";
    html::append_escaped(html, *caption, html::Escape::Text);
    html += "</figcaption>\n</figure>";
  }
  html += '\n';
  return html;
}

std::expected<EventList, MarkdownError>
expand_picture_directives(std::string_view text, EventList events, const PageScope *asset_scope) {
  // Pictures are rare: the list is only rebuilt when one was found, and then
  // in place, each picture paragraph becoming its start event turned into
  // HTML and the rest of the paragraph dropped.
  std::vector<SourceRange> dropped; // index ranges [start, end) of events to drop
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!events[i].is_start(Tag::paragraph)) {
      continue;
    }
    // Copied before the event is overwritten below, because the replacement takes over the same
    // range.
    const SourceRange range = events[i].range;
    auto picture = parse_picture_directive(source_of(text, range), range.start, asset_scope);
    if (!picture) {
      return std::unexpected(std::move(picture.error()));
    }
    if (!*picture) {
      continue;
    }
    const PictureDirective &p = **picture;
    events[i] = raw_html_block(
        write_picture_html(p.light.url, p.dark.url, p.alt, p.caption, p.class_names, p.dimensions),
        range);
    const std::size_t first = i + 1;
    // Moves the outer index to the paragraph's end event, so the outer loop resumes after the
    // paragraph and never looks at its inner events.
    while (i < events.size() && !events[i].is_end(Tag::paragraph)) {
      ++i;
    }
    // The range includes the end event. The clamp matters when the list runs out before an end
    // event is found, since i + 1 would then lie past the end.
    dropped.push_back({first, std::min(i + 1, events.size())});
  }
  if (dropped.empty()) {
    return events;
  }
  // Compacts in one pass: i reads, kept writes, and kept never overtakes i. The ranges were
  // collected in ascending order without overlap, so one forward iterator is enough.
  std::size_t kept = 0;
  auto next_drop = dropped.begin();
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (next_drop != dropped.end() && i >= next_drop->start) {
      // Lands on the last dropped event because the loop's own increment follows. For a range of 4
      // to 9, i becomes 8 and then 9, and event 9 moves to slot 4.
      i = next_drop++->end - 1;
      continue;
    }
    // Events ahead of the first dropped range are already in place; the test avoids moving an
    // event onto itself.
    if (kept != i) {
      events[kept] = std::move(events[i]);
    }
    ++kept;
  }
  events.resize(kept);
  return events;
}

} // namespace zarvo::markdown
