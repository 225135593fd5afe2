#include "src/localization/icu_defaults.h"

#include <unicode/locid.h>
#include <unicode/putil.h>
#include <unicode/timezone.h>
#include <unicode/udata.h>

namespace zarvo::localization {

void fix_icu_defaults() {
  // Without these ICU would first look for data in the files that ICU_DATA
  // names (or in the working folder), and for zone data in the folder that
  // ICU_TIMEZONE_FILES_DIR names, ahead of the data it is built with.
  UErrorCode status = U_ZERO_ERROR;
  udata_setFileAccess(UDATA_NO_FILES, &status);
  u_setDataDirectory("");
  status = U_ZERO_ERROR;
  u_setTimeZoneFilesDirectory("", &status);

  status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::getRoot(), status);
  icu::TimeZone::adoptDefault(icu::TimeZone::getGMT()->clone());
}

} // namespace zarvo::localization
