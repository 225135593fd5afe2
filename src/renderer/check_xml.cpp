// The XML check of SVG and MathML renderer output, with the class that a
// request may add to an SVG document element.
#include "src/renderer/check_xml.h"

#include "src/renderer/detail/xml_events.h"

#include "lib/html/escape.h"
#include "lib/utf8/utf8.h"

#include <algorithm>

namespace zarvo::renderer {
namespace {

using detail::XmlEvent;
using detail::XmlEventKind;

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A value that stood between apostrophes may hold a double quote, which
// would end the rewritten value early; it is written as &quot;.
void append_raw_value(std::string &out, std::string_view value) {
  for (const char c : value) {
    if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
}

// The document element's tag with `class_text` added to its class.
std::expected<std::string, std::string> rebuild_tag(const XmlEvent &event, std::string_view element,
                                                    std::string_view class_text) {
  // Attributes are split only on this path, so a duplicate or unquoted attribute on the document
  // element is refused only when a class is added.
  auto attributes = detail::read_attributes(event.raw);
  if (!attributes) {
    return std::unexpected(attributes.error());
  }
  std::string tag = "<";
  tag += element;
  bool had_class = false;
  // Attributes keep their order, but each is set off by one space and double-quoted: a line break
  // and width='1' become a space and width="1".
  for (const auto &[name, value] : *attributes) {
    tag.append(" ").append(name).append("=\"");
    if (name == "class") {
      // The old value is resolved before it is escaped again. Escaping it as written would turn
      // a&amp; into a&amp;amp; instead of giving a&amp; back.
      auto old = detail::resolve_references(value);
      if (!old) {
        return std::unexpected(old.error());
      }
      // An empty old class yields the new text alone, without a leading space.
      html::append_escaped(
          tag, old->empty() ? std::string(class_text) : *old + " " + std::string(class_text),
          html::Escape::XmlAttribute);
      had_class = true;
    } else {
      // Other values are not resolved, so an entity name that a class value would be refused for
      // passes here.
      append_raw_value(tag, value);
    }
    tag += '"';
  }
  if (!had_class) {
    tag += " class=\"";
    html::append_escaped(tag, class_text, html::Escape::XmlAttribute);
    tag += '"';
  }
  tag += event.kind == XmlEventKind::empty ? "/>" : ">";
  return tag;
}

// Puts back the delimiters that the reader cut off. End tags are written from their name alone, so
// white space before the closing ">" is lost there. Declarations and document types are dropped in
// handle before they could get here.
void write_event(std::string &out, const XmlEvent &event) {
  const std::string_view raw = event.raw;
  switch (event.kind) {
  case XmlEventKind::start:
    out.append("<").append(raw).append(">");
    break;
  case XmlEventKind::empty:
    out.append("<").append(raw).append("/>");
    break;
  case XmlEventKind::end:
    out.append("</").append(event.name).append(">");
    break;
  case XmlEventKind::cdata:
    out.append("<![CDATA[").append(raw).append("]]>");
    break;
  case XmlEventKind::comment:
    out.append("<!--").append(raw).append("-->");
    break;
  case XmlEventKind::processing:
    out.append("<?").append(raw).append("?>");
    break;
  case XmlEventKind::reference:
    out.append("&").append(raw).append(";");
    break;
  case XmlEventKind::text:
    out.append(raw);
    break;
  case XmlEventKind::declaration:
  case XmlEventKind::doctype:
    break;
  }
}

// The walk over the events, with the document element's state.
class XmlCheck {
public:
  XmlCheck(std::string_view element, std::string_view label,
           std::optional<std::string_view> class_text)
      : element_(element), label_(label), class_text_(class_text) {}

  // Serves one run per object: seen_ and depth_ are not reset, and the result is moved out of
  // out_.
  std::expected<std::string, std::string> run(std::string_view bytes) {
    out_.reserve(bytes.size());
    detail::XmlEventReader reader(bytes);
    for (;;) {
      auto event = reader.next();
      if (!event) {
        return fail("renderer returned malformed " + label_ + ": " + event.error());
      }
      // The outer result tells failure from success; an empty inner one is the end of the text.
      if (!*event) {
        break;
      }
      if (auto failed = handle(**event)) {
        return fail(std::move(*failed));
      }
    }
    // The reader does not report elements still open at the end. An unclosed element stops here
    // with depth_ above 0, and empty input with seen_ false.
    if (!seen_ || depth_ != 0) {
      return fail("renderer returned malformed " + label_);
    }
    // Testing the output instead of the input covers class_text as well, while bytes inside
    // dropped declarations do not count.
    if (!utf8::is_valid(out_)) {
      return fail("renderer returned non-UTF-8 " + label_);
    }
    return std::move(out_);
  }

private:
  static std::unexpected<std::string> fail(std::string text) {
    return std::unexpected(std::move(text));
  }

  std::optional<std::string> handle(const XmlEvent &event) {
    switch (event.kind) {
    case XmlEventKind::declaration:
    case XmlEventKind::doctype:
      return std::nullopt;
    case XmlEventKind::text:
      // A text event ends at the next "<" or "&", so each blank run before the document element is
      // judged alone: both are dropped around a leading &amp;. Once seen_ is set, white space is
      // kept.
      if (!seen_ && std::ranges::all_of(event.raw, is_xml_space)) {
        return std::nullopt;
      }
      break;
    case XmlEventKind::start:
    case XmlEventKind::empty:
      return handle_tag(event);
    case XmlEventKind::end:
      // depth_ is unsigned and would wrap below 0. The reader already refuses an end tag that has
      // no open element, so this only guards the count.
      if (depth_ == 0) {
        return "renderer returned malformed " + label_;
      }
      --depth_;
      break;
    default:
      break;
    }
    write_event(out_, event);
    return std::nullopt;
  }

  std::optional<std::string> handle_tag(const XmlEvent &event) {
    const bool start = event.kind == XmlEventKind::start;
    if (seen_) {
      // With seen_ set, a depth of 0 means the document element has closed, so another tag would
      // be a second one.
      if (depth_ == 0) {
        return "renderer returned more than one " + label_ + " document element";
      }
      depth_ += start ? 1 : 0;
      write_event(out_, event);
      return std::nullopt;
    }
    if (event.name != element_) {
      return "renderer returned " + label_ + " with a different document element";
    }
    seen_ = true;
    // An empty document element opens nothing, so depth_ stays 0 and an element after it is
    // refused.
    depth_ = start ? 1 : 0;
    if (!class_text_) {
      write_event(out_, event);
      return std::nullopt;
    }
    // Only the document element gets here; nested elements return above with their classes
    // untouched.
    auto tag = rebuild_tag(event, element_, *class_text_);
    if (!tag) {
      return "renderer returned malformed " + label_ + ": " + tag.error();
    }
    out_ += *tag;
    return std::nullopt;
  }

  // element_ and class_text_ are views, so the caller's text must live until run returns.
  std::string_view element_;
  std::string label_;
  std::optional<std::string_view> class_text_;
  std::string out_;
  bool seen_ = false;
  // Open elements, the document element included.
  std::size_t depth_ = 0;
};

} // namespace

std::expected<std::string, std::string>
check_xml_renderer_output(std::string_view bytes, std::string_view element, std::string_view label,
                          std::optional<std::string_view> class_text) {
  return XmlCheck(element, label, class_text).run(bytes);
}

} // namespace zarvo::renderer
