#include "platform/machine_id.h"

#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

namespace morvane::platform {

std::optional<std::string> machine_id(std::string_view /*application*/) {
  const Result<ProcessOutcome> reg = run_process(
      {system_program("reg.exe"), {"query", R"(HKLM\SOFTWARE\Microsoft\Cryptography)", "/v", "MachineGuid"}});
  if (!reg || reg->exit_code != 0) return std::nullopt;
  return read_machine_guid(reg->output);
}

}  // namespace morvane::platform
