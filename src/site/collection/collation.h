// The locale-aware order of titles and terms: CLDR collation for a locale
// with default options; texts the collation finds equal, or every text of a
// locale for which ICU has no collator, compare by their bytes. The locale
// is a configured one, which ICU can be handed: the localization catalogue
// refuses any other before collections are ordered, and meeting one here
// is a fault of the program, which stops it.
#pragma once

#include "src/config/locale_id.h"

#include <compare>
#include <memory>
#include <string_view>

namespace zarvo::site {

class LocaleCollator {
public:
  explicit LocaleCollator(const bcp47::Locale &locale);
  ~LocaleCollator();
  LocaleCollator(LocaleCollator &&) noexcept;
  LocaleCollator &operator=(LocaleCollator &&) noexcept;

  // Collation order, then bytes (a proper prefix first).
  std::strong_ordering compare(std::string_view a, std::string_view b) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace zarvo::site
