/*
 * Answers the diagnostic questions about a ClaimError, a plain struct, through free functions.
 * message and debug_form dispatch with std::visit to one overload per alternative, while code,
 * source_code, labels and related test for the alternatives that matter to them. The other
 * producers of a Collision become diagnostics through CollisionOriginView, a wrapper that reads
 * from the error without copying. Whatever is returned by pointer or as a related list therefore
 * depends on the error staying alive and unchanged.
 */
#include "src/errors/claim_error.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

using diagnostics::display_path;

// The source is a filesystem path and goes through display_path; the output is already a string
// and is inserted as it is.
std::string origin_message(const CollisionOrigin::File &o) {
  return "copied file " + diagnostics::display_path(o.source_path) + " claims output " + o.path;
}
std::string origin_message(const CollisionOrigin::Authored &o) {
  return o.description + " also claims output " + o.path;
}

// Presents one related origin; borrows it.
class CollisionOriginView final : public diagnostics::Diagnostic {
public:
  explicit CollisionOriginView(const CollisionOrigin &origin) : origin_(origin) {}

  std::string message() const override {
    return std::visit([](const auto &o) { return origin_message(o); }, origin_.origin);
  }
  const diagnostics::DiagnosticSource *source_code() const override {
    const auto *authored = std::get_if<CollisionOrigin::Authored>(&origin_.origin);
    // A copied file has no declaration to quote, hence null. For an authored origin the raw
    // pointer shares no ownership; the origin's shared pointer keeps the text alive.
    return authored ? authored->source_code.get() : nullptr;
  }
  std::optional<std::vector<diagnostics::Label>> labels() const override {
    const auto *authored = std::get_if<CollisionOrigin::Authored>(&origin_.origin);
    if (!authored) {
      return std::nullopt;
    }
    // The span is a position in the text that source_code() returns for the same origin.
    return std::vector<diagnostics::Label>{{"other output declaration", authored->span, false}};
  }

private:
  // A reference, so the origin must outlive the view.
  const CollisionOrigin &origin_;
};

std::string claim_message(const ClaimError::Reserved &v) {
  return "output path " + v.path + " is reserved for Zarvo internal use";
}
std::string claim_message(const ClaimError::ReservedFile &v) {
  return "copied file " + diagnostics::display_path(v.source_path) + " would claim output path " +
         v.path + ", which is reserved for Zarvo internal use";
}
// Names only the primary producer; the others appear through related().
std::string claim_message(const ClaimError::Collision &v) {
  return "output path " + v.path + " is claimed by " + v.description + " and another producer";
}
std::string claim_message(const ClaimError::CollisionFiles &v) {
  return "output path " + v.path + " would be produced by copied files " +
         diagnostics::display_path(v.first) + " and " + diagnostics::display_path(v.second);
}

std::string claim_debug(const ClaimError::Reserved &v) {
  return DebugStruct("Reserved")
      .field("path", v.path)
      .field("source_code", v.source_code)
      .field("span", v.span)
      .finish();
}
std::string claim_debug(const ClaimError::ReservedFile &v) {
  return DebugStruct("ReservedFile")
      .field("path", v.path)
      .field("source_path", v.source_path)
      .finish();
}
// Shows the whole record, including the related origins that the message leaves out.
std::string claim_debug(const ClaimError::Collision &v) {
  return DebugStruct("Collision")
      .field("path", v.path)
      .field("description", v.description)
      .field("source_code", v.source_code)
      .field("span", v.span)
      .field("related", v.related)
      .finish();
}
std::string claim_debug(const ClaimError::CollisionFiles &v) {
  return DebugStruct("CollisionFiles")
      .field("path", v.path)
      .field("first", v.first)
      .field("second", v.second)
      .finish();
}

} // namespace

std::string message(const ClaimError &error) {
  return std::visit([](const auto &v) { return claim_message(v); }, error.failure);
}

// Both reserved alternatives share one code and both collision alternatives the other. The
// collision code is the fallback, so a new alternative would get it without any compile error.
std::string code(const ClaimError &error) {
  const bool reserved = std::holds_alternative<ClaimError::Reserved>(error.failure) ||
                        std::holds_alternative<ClaimError::ReservedFile>(error.failure);
  return reserved ? "zarvo::output::reserved_path" : "zarvo::output::collision";
}

// Null for ReservedFile and CollisionFiles, which concern copied files and hold no source text.
// The pointer is borrowed from the shared source in the error.
const diagnostics::DiagnosticSource *source_code(const ClaimError &error) {
  if (const auto *v = std::get_if<ClaimError::Reserved>(&error.failure)) {
    return v->source_code.get();
  }
  if (const auto *v = std::get_if<ClaimError::Collision>(&error.failure)) {
    return v->source_code.get();
  }
  return nullptr;
}

// Covers the same two alternatives as source_code(), so a label comes only from a record that also
// has a field for the text its span refers to.
std::optional<std::vector<diagnostics::Label>> labels(const ClaimError &error) {
  if (const auto *v = std::get_if<ClaimError::Reserved>(&error.failure)) {
    return std::vector<diagnostics::Label>{{"output declared here", v->span, false}};
  }
  if (const auto *v = std::get_if<ClaimError::Collision>(&error.failure)) {
    return std::vector<diagnostics::Label>{{"this output is also declared here", v->span, false}};
  }
  return std::nullopt;
}

// Nullopt means that the alternative cannot have related origins; a Collision whose `related` is
// empty gives an empty list instead.
std::optional<diagnostics::RelatedList> related(const ClaimError &error) {
  const auto *v = std::get_if<ClaimError::Collision>(&error.failure);
  if (!v) {
    return std::nullopt;
  }
  diagnostics::RelatedList list;
  // Iterates by reference because each view keeps the address of its origin: a copy would be gone
  // after the iteration. For the same reason the list must not outlive the error, nor may
  // `related` be resized while the list is in use.
  for (const CollisionOrigin &origin : v->related) {
    list.push_back(std::make_unique<CollisionOriginView>(origin));
  }
  return list;
}

std::string debug_form(const ClaimError &error) {
  return std::visit([](const auto &v) { return claim_debug(v); }, error.failure);
}

std::string debug_form(const CollisionOrigin &origin) {
  if (const auto *file = std::get_if<CollisionOrigin::File>(&origin.origin)) {
    return DebugStruct("File")
        .field("source_path", file->source_path)
        .field("path", file->path)
        .finish();
  }
  // Whatever is not a File must be Authored, as the variant has just these two; with a third
  // alternative std::get would throw here.
  const auto &authored = std::get<CollisionOrigin::Authored>(origin.origin);
  return DebugStruct("Authored")
      .field("description", authored.description)
      .field("path", authored.path)
      .field("source_code", authored.source_code)
      .field("span", authored.span)
      .finish();
}

} // namespace zarvo::errors
