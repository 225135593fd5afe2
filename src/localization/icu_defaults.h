// ICU takes its default locale, its default time zone and extra data files
// from the environment (LANG and LC_*, TZ, ICU_DATA,
// ICU_TIMEZONE_FILES_DIR) the first time it needs them, and a locale
// without CLDR data of its own borrows the default locale's. A site must
// publish the same bytes on every machine, so the program fixes all of them
// before anything asks ICU.
#pragma once

namespace zarvo::localization {

// Gives ICU defaults of the program's own: the root locale, so that a
// locale without data formats with CLDR's root data; UTC as the default
// time zone, which nothing shows (every formatting call is handed the
// site's zone); and only the data linked into the program. Call it once at
// the start of the process, before any other thread or ICU call: ICU reads
// these defaults once and does not guard their change.
void fix_icu_defaults();

} // namespace zarvo::localization
