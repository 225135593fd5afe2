// Where function calls stand in a Fluent text, so that a refused call can
// be shown at its name: the syntax tree keeps the call's span but not a
// span of the name alone, and the scan ties each call to its own
// occurrence when one function is called several times.
#pragma once

#include "lib/fluent/ast.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::localization::ftl::detail {

struct FunctionCallSite {
  std::string name;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The sites of one file in text order and the first one not yet used.
class FunctionCallSites {
public:
  // Scans `text` once: inside braces (outside quoted strings and comment
  // lines), every run of ASCII letters, digits, "-" and "_" followed, after
  // optional white space, by "(" is a site. Term references with arguments
  // become sites too; they are never asked for.
  explicit FunctionCallSites(std::string_view text);

  // The span of the next unused site called `name`, which is then used;
  // offset 0 with the name's length when none is left.
  fluent::Span take(std::string_view name);

  const std::vector<FunctionCallSite> &sites() const { return sites_; }

private:
  std::vector<FunctionCallSite> sites_;
  std::size_t next_ = 0;
};

} // namespace zarvo::localization::ftl::detail
