// A resolved licensing declaration: a record of the [licensing] table or a
// .license sidecar, shared read-only by every asset it covers.
#pragma once

#include "src/output/output_path.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::licensing {

struct LicensingRecord {
  std::vector<std::string> copyrights;  // SPDX-FileCopyrightText, in declared order
  std::vector<std::string> expressions; // SPDX-License-Identifier, exactly as written
  std::vector<std::string> comments;    // SPDX-FileComment, possibly none
  // The licence texts the expressions need, by the bytes of the identifier,
  // each with its output path LICENSES/<identifier>.txt.
  std::vector<std::pair<std::string, output::OutputPath>> license_texts;
  std::optional<std::string> record; // the record ID; none for a sidecar
};

} // namespace zarvo::licensing
