#include "platform/name_claim.h"

#include <sys/socket.h>
#include <sys/un.h>

#include "platform/linux/posix.h"

namespace morvane::platform {

Result<Handle> claim_name(const std::string& name) {
  // An address that begins with a zero byte lies in no file system and goes away with its socket.
  sockaddr_un address{.sun_family = AF_UNIX};
  name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
  Handle claim = TRY(own(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
  if (::bind(fd(claim), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return claim;
  return os_error(errno == EADDRINUSE ? EBUSY : errno);
}

}  // namespace morvane::platform
