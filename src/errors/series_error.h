// SeriesError: the Series' own failures: a member that is not rendered or
// has no title, two members at one position, a Series text that does not
// format, and two Series definitions whose routes collide.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::errors {

struct SeriesError {
  // `span` is the membership's `id` in the page file.
  struct Unrendered {
    std::string page;
    std::string series;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  struct MissingTitle {
    std::string page;
    std::string series;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  // `span` is the later member's `position`; `first` the earlier member's.
  struct DuplicatePosition {
    std::string series;
    std::uint64_t position = 0;
    bcp47::Locale locale;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<MembershipOrigin> first;
  };
  // `series` is the Series ID, or "index" for the index page; `span` is the
  // Fluent message ID in zarvo.toml; `help` the formatting failure's text.
  struct Localization {
    std::string series;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::string help;
  };
  // `span` is the later definition; `first_origin` the earlier one.
  struct DefinitionRouteCollision {
    std::string first;
    std::string second;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<DefinitionOrigin> first_origin;
    std::string help;
  };

  std::variant<Unrendered, MissingTitle, DuplicatePosition, Localization, DefinitionRouteCollision>
      failure;
};

std::string debug_form(const SeriesError &error);

} // namespace zarvo::errors
