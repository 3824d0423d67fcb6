// Runs the job's side of an elevated run for each list of arguments on its standard input, with the data folder that
// its command line names, and prints the outcome. Its helper is itself, and gives back the arguments that it got.

#include <iostream>

#include "app/helper/elevated_run.h"
#include "platform/environment.h"
#include "support/headless_app.h"

namespace {

using namespace morvane;
using Arguments = std::vector<std::string>;

constexpr HelperMode kEchoMode{
    .option = "--echo", .work_folder_position = 0, .work_folder = "echo", .action = "The echo"};

void echo(platform::System& system, const Arguments& command_line) {
  const auto work_folder = test::must(platform::Folder::open(command_line.at(2), platform::Links::Refuse));
  const HelperOutput<Arguments> output{Arguments(command_line.begin() + 3, command_line.end())};
  test::must(system.write_file(work_folder, kResultFile, write_record(output)));
}

}  // namespace

int main(int argc, char** argv) {
  platform::System system;
  const Arguments command_line = platform::command_line(argc, argv);
  if (command_line.at(1) == kEchoMode.option) {
    echo(system, command_line);
    return 0;
  }

  test::HeadlessApp app(system, command_line.at(1), {});
  for (std::string line; std::getline(std::cin, line);) {
    const auto arguments = test::must(read_record<Arguments>(line));
    const auto echoed = run_elevated_helper<Arguments>({app, system, app.state()}, kEchoMode, arguments);
    std::cout << (echoed ? write_record(*echoed) : echoed.error().message) << '\n' << std::flush;
  }
}
