#include "platform/linux/posix.h"

#include <unistd.h>

#include <array>
#include <system_error>

namespace morvane::platform {
namespace {

ErrorKind kind_of(int code) {
  switch (code) {
    case ENOENT:
      return ErrorKind::NotFound;
    case EEXIST:
      return ErrorKind::AlreadyExists;
    case EACCES:
    case EPERM:
      return ErrorKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorKind::DiskFull;
    case EBUSY:
      return ErrorKind::InUse;
    case EINTR:
      return ErrorKind::Interrupted;
    default:
      return ErrorKind::Other;
  }
}

}  // namespace

Handle::~Handle() {
  if (*this) ::close(fd(*this));
}

std::unexpected<Error> os_error(int code) {
  return std::unexpected(
      Error{fmt::format("{} (os error {})", std::generic_category().message(code), code), kind_of(code)});
}

Result<std::string> read_descriptor(const Handle& file, std::size_t limit) {
  std::string content;
  std::array<char, 65536> piece;
  while (content.size() < limit) {
    const std::size_t wanted = std::min(piece.size(), limit - content.size());
    const std::size_t count =
        TRY(transferred(TEMP_FAILURE_RETRY(::pread(fd(file), piece.data(), wanted, std::ssize(content)))));
    if (count == 0) break;
    content.append(piece.data(), count);
  }
  return content;
}

}  // namespace morvane::platform
