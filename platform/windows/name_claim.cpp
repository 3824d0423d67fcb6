#include "platform/name_claim.h"

#include "platform/windows/win32.h"

namespace morvane::platform {

Result<Handle> claim_name(const std::string& name) {
  // A named object lasts as long as a handle to it does; the claim is that of whoever made it.
  const std::wstring object_name = to_wide(R"(Local\)" + name);
  SetLastError(ERROR_SUCCESS);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, object_name.c_str());
  const DWORD code = GetLastError();
  Handle claim = event ? adopt(event) : Handle();
  // The object of an elevated process can be closed to us.
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED) return os_error(ERROR_SHARING_VIOLATION);
  if (!claim) return os_error(code);
  return claim;
}

}  // namespace morvane::platform
