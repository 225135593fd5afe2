// The SPDX License List and the SPDX License Exceptions List, with exact
// lookups by identifier.
#pragma once

#include <span>
#include <string_view>

namespace spdx {

/// One identifier of the SPDX License List.
struct License {
  std::string_view id;
  /// Kept by the list so that old documents stay readable, but superseded by
  /// other identifiers (GPL-2.0 by GPL-2.0-only and GPL-2.0-or-later).
  bool deprecated;
  /// A GNU licence (GPL, LGPL, AGPL, GFDL): it states "or later" through its
  /// own -or-later identifier, so a "+" after it is refused.
  bool gnu;
};

/// One identifier of the SPDX License Exceptions List.
struct Exception {
  std::string_view id;
  /// Kept by the list for old documents but superseded.
  bool deprecated;
};

/// Looks a licence identifier up exactly, letter case included ("MIT" is
/// listed, "mit" is not). Deprecated identifiers are found and flagged.
/// Returns nullptr when the list does not hold `id`.
const License *find_license(std::string_view id);

/// Looks an exception identifier up exactly, letter case included.
/// Returns nullptr when the list does not hold `id`.
const Exception *find_exception(std::string_view id);

/// Every licence of the list, deprecated ones included, sorted by the bytes
/// of the identifier.
std::span<const License> all_licenses();

/// Every exception of the list, sorted by the bytes of the identifier.
std::span<const Exception> all_exceptions();

} // namespace spdx
