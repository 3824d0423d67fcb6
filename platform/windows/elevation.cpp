#include "platform/elevation.h"

#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

namespace morvane::platform {

Command powershell_command(std::string_view script) {
  return {system_program(R"(WindowsPowerShell\v1.0\powershell.exe)"), powershell_arguments(script)};
}

Command elevated_helper_command(const Command& helper) {
  return powershell_command(elevation_script(helper));
}

Result<> create_files_as_requester() {
  // New files inherit the access rights of the user's folder that they are made in.
  return {};
}

}  // namespace morvane::platform
