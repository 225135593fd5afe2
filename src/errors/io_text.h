// Failures that have no operating-system error of their own but travel as
// one (as the cause of an Io error): the conditions that publication and
// asset loading detect themselves. Their messages are fixed texts.
#pragma once

#include <system_error>

namespace zarvo::errors {

enum class IoText {
  output_has_no_parent = 1, // "output path has no parent"
  output_name_not_utf8,     // "output directory name is not UTF-8"
  staging_names_exhausted,  // "could not create staging directory"
  backup_names_exhausted,   // "could not create output backup path"
  invalid_timestamp,        // "invalid timestamp"
  mount_below_output,       // "a file system is mounted here; ..."
  foreign_previous_output,  // "it is not an output that Zarvo published; ..."
  staging_replaced,         // "something else was put in place of the staging folder ..."
  output_replaced,          // "another build replaced the output folder ..."
};

// An error code whose message() is the fixed text of `text`.
std::error_code make_error_code(IoText text);

} // namespace zarvo::errors

template <> struct std::is_error_code_enum<zarvo::errors::IoText> : std::true_type {};
