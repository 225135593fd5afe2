#include "vexa/src/errors/io_category.h"

#include <array>
#include <cerrno>

namespace vexa {
namespace {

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

struct ErrnoCategory {
  int code;
  IoCategory category;
};

constexpr ErrnoCategory errno_table[] = {
    {ENOENT, IoCategory::NotFound},
    {EACCES, IoCategory::PermissionDenied},
    {EPERM, IoCategory::PermissionDenied},
    {ECONNREFUSED, IoCategory::ConnectionRefused},
    {ECONNRESET, IoCategory::ConnectionReset},
    {EHOSTUNREACH, IoCategory::HostUnreachable},
    {ENETUNREACH, IoCategory::NetworkUnreachable},
    {ECONNABORTED, IoCategory::ConnectionAborted},
    {ENOTCONN, IoCategory::NotConnected},
    {EADDRINUSE, IoCategory::AddrInUse},
    {EADDRNOTAVAIL, IoCategory::AddrNotAvailable},
    {ENETDOWN, IoCategory::NetworkDown},
    {EPIPE, IoCategory::BrokenPipe},
    {EEXIST, IoCategory::AlreadyExists},
    {EAGAIN, IoCategory::WouldBlock},
    {ENOTDIR, IoCategory::NotADirectory},
    {EISDIR, IoCategory::IsADirectory},
    {ENOTEMPTY, IoCategory::DirectoryNotEmpty},
    {EROFS, IoCategory::ReadOnlyFilesystem},
    {ELOOP, IoCategory::FilesystemLoop},
    {ESTALE, IoCategory::StaleNetworkFileHandle},
    {EINVAL, IoCategory::InvalidInput},
    {ETIMEDOUT, IoCategory::TimedOut},
    {ENOSPC, IoCategory::StorageFull},
    {ESPIPE, IoCategory::NotSeekable},
    {EDQUOT, IoCategory::QuotaExceeded},
    {EFBIG, IoCategory::FileTooLarge},
    {EBUSY, IoCategory::ResourceBusy},
    {ETXTBSY, IoCategory::ExecutableFileBusy},
    {EDEADLK, IoCategory::Deadlock},
    {EXDEV, IoCategory::CrossesDevices},
    {EMLINK, IoCategory::TooManyLinks},
    {ENAMETOOLONG, IoCategory::InvalidFilename},
    {E2BIG, IoCategory::ArgumentListTooLong},
    {EINTR, IoCategory::Interrupted},
    {ENOSYS, IoCategory::Unsupported},
    {ENOMEM, IoCategory::OutOfMemory},
    {EINPROGRESS, IoCategory::InProgress},
};

} // namespace

std::string_view io_category_name(IoCategory category) {
  return names[static_cast<std::size_t>(category)];
}

IoCategory classify_io_error(std::error_code code) {
  if (code.category() != std::generic_category() && code.category() != std::system_category())
    return IoCategory::Uncategorized;
  for (const ErrnoCategory &entry : errno_table)
    if (entry.code == code.value())
      return entry.category;
  return IoCategory::Uncategorized;
}

} // namespace vexa
