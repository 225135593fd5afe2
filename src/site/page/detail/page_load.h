// The page while the loader works on it. The steps of the loader, in the
// headers beside this one grouped by what they settle, each take it and give
// their part of the definition or the failure.
#pragma once

#include "src/site/page/load_page.h"
#include "src/site/policy/content_settings.h"

namespace zarvo::site::page::detail {

// The page while it is loaded.
struct PageLoad {
  const PageLoadContext &context;
  const PageDocument &document;
  PageReading page;
  DescriptorChain chain; // the descriptors of the page's folder, outermost first
};

// A table-of-contents or margin-footnote setting in effect, with the file
// that supplies it.
template <class Table> struct Effective {
  Table table;
  SettingOrigin origin;
};

} // namespace zarvo::site::page::detail
