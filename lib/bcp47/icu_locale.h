// The hand-over of a language identifier to ICU, which formats numbers,
// dates and plurals and collates text by locale. Every ICU service of the
// program gets its locale from here, so that all of them take and refuse
// the same tags.
#pragma once

#include "lib/bcp47/bcp47.h"

#include <unicode/locid.h>

#include <cstddef>
#include <expected>
#include <string>

namespace bcp47 {

/// The longest locale name that ICU's services can be given. Some of them
/// copy a locale's name into a buffer of ULOC_FULLNAME_CAPACITY bytes with
/// its NUL and do not check its length first: plural rules, for one, which
/// overrun the buffer with a longer name.
inline constexpr std::size_t max_icu_name_length = ULOC_FULLNAME_CAPACITY - 1;

/// Why ICU cannot be handed a language identifier.
struct IcuRefusal {
  enum class Kind {
    RepeatedVariant, ///< "invalid repeated variant "{variant}""
    Rejected,        ///< "ICU refuses it: {ICU's error name}"
    NameTooLong,     ///< "ICU names it with {n} characters, more than the 156 it takes"
  };

  Kind kind = Kind::Rejected;
  std::string message; ///< the reason, in the words above

  friend bool operator==(const IcuRefusal &, const IcuRefusal &) = default;
};

/// ICU's locale for `locale`, read by ICU itself from the canonical
/// spelling: the name ICU gives it is what its services see, and it need
/// not be as long as the tag ("en-abcde" is "en__ABCDE", "art-lojban" is
/// "jbo"). Refused, in this order: when that name would be longer than
/// max_icu_name_length, which is told before ICU reads the whole tag and
/// whether or not the tag is otherwise valid; when the tag names a variant
/// twice; when ICU's reader rejects the tag.
std::expected<icu::Locale, IcuRefusal> to_icu_locale(const Locale &locale);

} // namespace bcp47
