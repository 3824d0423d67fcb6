// The program without its window: calls come as lines on standard input, answers and events leave as lines on
// standard output, and the end of the input is the orderly exit. The helper modes are the real ones.

#include <iostream>

#include "app/helper_modes.h"
#include "platform/environment.h"
#include "support/headless_app.h"

namespace morvane::test {

/// With a process of its own, it can end as the frame does.
class HeadlessProgram final : public HeadlessApp {
 public:
  using HeadlessApp::HeadlessApp;

  void exit(std::optional<platform::Command> successor) override {
    stop_jobs(state());
    if (successor) must(platform::start_detached(*successor));
    platform::end_process(0);
  }
};

}  // namespace morvane::test

int main(int argc, char** argv) {
  using namespace morvane;
  if (const std::optional<int> exit_code = run_helper_mode(platform::command_line(argc, argv))) return *exit_code;

  platform::System system;
  std::mutex output;
  test::HeadlessProgram app(system, test::must(app_data_folder()), [&](const std::string& message) {
    const std::scoped_lock lock(output);
    std::cout << message << '\n' << std::flush;
  });
  std::cin.tie(nullptr);
  for (std::string line; std::getline(std::cin, line);) app.post(line);
}
