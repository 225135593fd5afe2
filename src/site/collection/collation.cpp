/*
 * Orders texts with an ICU collator made once per locale, falling back to byte order when there is
 * no collator or it cannot tell two texts apart.
 */
#include "src/site/collection/collation.h"

#include "lib/bcp47/icu_locale.h"
#include "src/diagnostics/invariant.h"

#include <unicode/coll.h>
#include <unicode/stringpiece.h>

namespace zarvo::site {

struct LocaleCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

LocaleCollator::LocaleCollator(const bcp47::Locale &locale) {
  const auto icu_locale = bcp47::to_icu_locale(locale);
  if (!icu_locale) {
    diagnostics::invariant_broken("the localization catalogue refuses every configured locale "
                                  "that ICU cannot be handed");
  }
  // ICU calls return early when handed a failed status, so it must start as zero.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(*icu_locale, status));
  // U_SUCCESS also accepts warnings, such as a fallback to other locale data. On failure impl_
  // stays null, which compare reads as byte order.
  if (U_SUCCESS(status) && collator) {
    impl_ = std::make_unique<Impl>(Impl{std::move(collator)});
  }
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
LocaleCollator::~LocaleCollator() = default;
LocaleCollator::LocaleCollator(LocaleCollator &&) noexcept = default;
LocaleCollator &LocaleCollator::operator=(LocaleCollator &&) noexcept = default;

std::strong_ordering LocaleCollator::compare(std::string_view a, std::string_view b) const {
  if (impl_) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = impl_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_SUCCESS(status) && result != UCOL_EQUAL) {
      return result == UCOL_LESS ? std::strong_ordering::less : std::strong_ordering::greater;
    }
  }
  // Reached without a collator, on an ICU error and for collation-equal texts, so zero means
  // identical bytes.
  return a.compare(b) <=> 0;
}

} // namespace zarvo::site
