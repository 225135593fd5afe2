// The SiteError variants of content loading that carry their own fields:
// failures of the content folder's layout and of the file system. None has
// a code, help, label or source text; the reporter shows the message and
// the cause.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/system_error.h"
#include "src/files/walk_error.h"

#include <filesystem>

namespace zarvo::errors {

// The content folder that was looked for.
struct MissingContent {
  std::filesystem::path path;
};

struct MissingLocaleContent {
  bcp47::Locale locale;
  std::filesystem::path path; // that locale's content folder
};

struct ContentNotDirectory {
  std::filesystem::path path;
};

// An entry directly below the content root that is neither assets/ nor a
// configured locale's folder.
struct UnexpectedContentRoot {
  std::filesystem::path path;
};

// Inspecting `path` failed; the system error is the cause.
struct Io {
  std::filesystem::path path;
  diagnostics::SystemError source;
};

// The walk of a content folder failed; the walker's error is the cause.
struct Walk {
  files::WalkError error;
};

struct NonUtf8Path {
  std::filesystem::path path;
};

struct ContentSymlink {
  std::filesystem::path path;
};

struct OutsideContent {
  std::filesystem::path path;
  std::filesystem::path root; // the content root
};

} // namespace zarvo::errors
