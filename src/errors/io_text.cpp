/*
 * Gives the IoText conditions their messages and turns them into std::error_code values, so they
 * can travel wherever a system error does. make_error_code pairs the enumerator's number with one
 * category object, and that category later maps the number back to the text.
 */
#include "src/errors/io_text.h"

#include <string>

namespace zarvo::errors {
namespace {

class IoTextCategory final : public std::error_category {
public:
  const char *name() const noexcept override { return "zarvo"; }
  std::string message(int value) const override {
    // There is no default case, so a compiler that checks switches over enums can warn when a new
    // enumerator has no text.
    switch (static_cast<IoText>(value)) {
    case IoText::output_has_no_parent:
      return "output path has no parent";
    case IoText::output_name_not_utf8:
      return "output directory name is not UTF-8";
    case IoText::staging_names_exhausted:
      return "could not create staging directory";
    case IoText::backup_names_exhausted:
      return "could not create output backup path";
    case IoText::invalid_timestamp:
      return "invalid timestamp";
    case IoText::mount_below_output:
      return "a file system is mounted here; a full build replaces the output folder as a "
             "whole, so unmount it first";
    case IoText::foreign_previous_output:
      return "it is not an output that Zarvo published; it was put in place of the output "
             "folder while the build ran, and is kept";
    case IoText::staging_replaced:
      return "something else was put in place of the staging folder while the build ran; it "
             "is kept there, and nothing was published";
    case IoText::output_replaced:
      return "another build replaced the output folder while this one wrote into it; run a "
             "build without --quick to publish these edits";
    }
    // Reached for numbers that are not enumerators, such as 0, since IoText starts at 1.
    return "unknown error";
  }
};

} // namespace

// Together with the is_error_code_enum specialization in the header, this lets an IoText convert
// implicitly to std::error_code.
std::error_code make_error_code(IoText text) {
  // A category is compared by address, so there is exactly one; it holds no state.
  static const IoTextCategory category;
  return {static_cast<int>(text), category};
}

} // namespace zarvo::errors
