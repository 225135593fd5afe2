// The byte ranges that Markdown errors and events carry: [start, end) in the
// Markdown text that was examined, as the CommonMark parser reports them.
#pragma once

#include "lib/commonmark/event.h"

namespace zarvo::markdown {

using SourceRange = commonmark::Range;

} // namespace zarvo::markdown
