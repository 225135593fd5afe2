// The switches of one build, in this order.
#pragma once

namespace zarvo::build {

struct BuildFlags {
  bool quick = false;        // render only what is newer; publish in place
  bool clean_output = false; // replace an unmanaged non-empty output folder
  bool drafts = false;       // include draft pages (serve --drafts only)
  bool allow_external_renderers = false;
  bool refresh_renderers = false;
};

} // namespace zarvo::build
