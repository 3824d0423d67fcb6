#pragma once

namespace morvane::platform {

/// While it lives, this thread of a helper reaches files with the rights of the user who asked for the helper, not
/// with root's. So what it creates is that user's, and lies only where the user could have put it. Outside a helper
/// it does nothing.
class AsRequester {
 public:
  AsRequester();
  AsRequester(const AsRequester&) = delete;
  AsRequester& operator=(const AsRequester&) = delete;
  ~AsRequester();
};

}  // namespace morvane::platform
