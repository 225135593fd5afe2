#pragma once

#include "src/site/page/prepare_markdown.h"

namespace zarvo::site {

// The renderers of a build without the external renderer subsystem: every
// renderer request fails where it is written, saying so.
const PageRenderers &unavailable_renderers();

} // namespace zarvo::site
