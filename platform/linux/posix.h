#pragma once

#include <cerrno>

#include "base/result.h"
#include "platform/handle.h"

namespace morvane::platform {

/// The failure for an error number, by default that of the last call.
[[nodiscard]] std::unexpected<Error> os_error(int code = errno);

/// Success, or the error number's failure when a call answered -1.
inline Result<> check(long status) {
  if (status < 0) return os_error();
  return {};
}

/// The byte count that a read or write answered, or its failure.
inline Result<std::size_t> transferred(long status) {
  if (status < 0) return os_error();
  return static_cast<std::size_t>(status);
}

/// Takes over the descriptor that a call answered, or gives its failure.
inline Result<Handle> own(int descriptor) {
  if (descriptor < 0) return os_error();
  return Handle(descriptor);
}

inline int fd(const Handle& handle) {
  return static_cast<int>(handle.native());
}

/// The bytes of an open file from its start, at most `limit` of them.
Result<std::string> read_descriptor(const Handle& file, std::size_t limit = std::string::npos);

}  // namespace morvane::platform
