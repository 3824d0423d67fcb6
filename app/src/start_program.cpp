#include "app/start_program.h"

#include "app/helper_modes.h"
#include "app/run.h"

namespace morvane {

int start_program(const std::vector<std::string>& command_line) {
  if (const std::optional<int> exit_code = run_helper_mode(command_line)) return *exit_code;
  run(command_line);
}

}  // namespace morvane
