// Stands in for the version that an update brings. It shows that it has been started by writing its arguments, one
// per line, into the file "started" beside itself.

#include "platform/environment.h"
#include "platform/system.h"
#include "support/results.h"

int main(int argc, char** argv) {
  using namespace morvane;
  using test::must;
  const std::vector<std::string> words = platform::command_line(argc, argv);
  std::string arguments;
  for (const std::string& word : std::span(words).subspan(1)) arguments += word + '\n';

  const std::string home = platform::split_path(must(platform::executable_path())).parent;
  const platform::Folder folder = must(platform::Folder::open(home, platform::Links::Follow));
  must(platform::System().write_file(folder, "starting", arguments));
  must(folder.rename("starting", "started"));
}
