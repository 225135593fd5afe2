/*
 * Gives each I/O error category its printable name by using the enumerator's numeric value as an
 * index into a constant table.
 */
#include "vexa/include/errors/io_category.h"

#include <array>

namespace vexa {
namespace {

// Entry order must match the enumerator values: inserting a name in the middle shifts each later
// one onto the wrong category.
constexpr std::array<std::string_view, 42> names = {
    "NotFound",
    "PermissionDenied",
    "ConnectionRefused",
    "ConnectionReset",
    "HostUnreachable",
    "NetworkUnreachable",
    "ConnectionAborted",
    "NotConnected",
    "AddrInUse",
    "AddrNotAvailable",
    "NetworkDown",
    "BrokenPipe",
    "AlreadyExists",
    "WouldBlock",
    "NotADirectory",
    "IsADirectory",
    "DirectoryNotEmpty",
    "ReadOnlyFilesystem",
    "FilesystemLoop",
    "StaleNetworkFileHandle",
    "InvalidInput",
    "InvalidData",
    "TimedOut",
    "WriteZero",
    "StorageFull",
    "NotSeekable",
    "QuotaExceeded",
    "FileTooLarge",
    "ResourceBusy",
    "ExecutableFileBusy",
    "Deadlock",
    "CrossesDevices",
    "TooManyLinks",
    "InvalidFilename",
    "ArgumentListTooLong",
    "Interrupted",
    "Unsupported",
    "UnexpectedEof",
    "OutOfMemory",
    "InProgress",
    "Other",
    "Uncategorized",
};

} // namespace

// The index is not range-checked, so the category's value must lie in 0 to 41.
std::string_view io_category_name(IoCategory category) {
  return names[static_cast<std::size_t>(category)];
}

} // namespace vexa
