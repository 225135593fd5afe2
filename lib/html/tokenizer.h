// An HTML tokenizer that follows the WHATWG HTML tokenization rules, for
// reading raw HTML without building a document tree.
//
// Every input is accepted: broken markup gives the tokens a browser's
// tokenizer would give, never an error. The work is linear in the input.
//
// Input is UTF-8. As the HTML input stream does, CR LF and lone CR become LF,
// and invalid UTF-8 sequences become U+FFFD (the WHATWG UTF-8 decoder's
// replacement).
//
// Content of raw-text elements. With no tree builder to say so, the tokenizer
// itself switches state after a start tag that is not self-closing, by the
// element's name, as the HTML tree builder would for an element in HTML
// content:
//   "title", "textarea"                          -> RCDATA (text and references)
//   "style", "xmp", "iframe", "noembed", "noframes" -> RAWTEXT (text only)
//   "script"                                     -> script data
//   "plaintext"                                  -> plain text to the end
// until the matching end tag. So "<script>a<b</script>" and
// "<textarea><p></textarea>" hold text, not tags, and an "<!--" inside a
// script or style does not swallow the rest of the input. A self-closing tag
// such as "<script/>" is taken as an empty element and switches nothing, since
// its reader treats it as closed. "noscript" is read as markup, as with
// scripting disabled. There is no foreign content (SVG, MathML), so
// "<![CDATA[...]]>" is always a bogus comment.
#pragma once

#include "lib/html/token.h"

#include <string_view>
#include <vector>

namespace html {

/// Receives the tokens of one run of the tokenizer, in input order. The token
/// is only valid during the call.
class TokenSink {
public:
  virtual ~TokenSink() = default;
  virtual void token(const Token &token) = 0;
};

/// Tokenizes a whole HTML text (a document or a fragment) into `sink`.
void tokenize(std::string_view html, TokenSink &sink);

/// Tokenizes a whole HTML text and returns its tokens.
std::vector<Token> tokenize(std::string_view html);

} // namespace html
