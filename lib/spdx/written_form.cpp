#include "lib/spdx/expression.h"

namespace spdx {
namespace {

// Document "a", prefix "LicenseRef-" and name "b" give "DocumentRef-a:LicenseRef-b"; an empty
// document leaves just "LicenseRef-b", without the colon.
std::string reference(std::string_view document, std::string_view prefix, std::string_view name) {
  std::string out;
  if (!document.empty()) {
    out.append("DocumentRef-").append(document).append(":");
  }
  return out.append(prefix).append(name);
}

} // namespace

std::string to_string(const LicenseTerm &term) {
  if (const auto *listed = std::get_if<ListedLicense>(&term)) {
    std::string out(listed->license->id);
    return listed->or_later ? out + '+' : out;
  }
  const auto &ref = std::get<LicenseRef>(term);
  return reference(ref.document, "LicenseRef-", ref.name);
}

std::string to_string(const Addition &addition) {
  if (const auto *listed = std::get_if<ListedException>(&addition)) {
    return std::string(listed->exception->id);
  }
  const auto &ref = std::get<AdditionRef>(addition);
  return reference(ref.document, "AdditionRef-", ref.name);
}

} // namespace spdx
