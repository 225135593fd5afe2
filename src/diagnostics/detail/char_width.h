// How many terminal columns a character takes in a source excerpt.
#pragma once

namespace zarvo::diagnostics::detail {

// Tabs take 4 columns; characters with Grapheme_Extend take 0; wide and
// fullwidth characters (East Asian Width W and F) take 2; all others 1.
int char_width(char32_t c);

// True for the characters an excerpt never prints raw (control characters
// other than the tab), which are shown as U+FFFD instead.
bool is_hidden_control(char32_t c);

} // namespace zarvo::diagnostics::detail
