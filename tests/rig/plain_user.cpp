#include "rig/plain_user.h"

#include <fcntl.h>

#include "core/identifier.h"
#include "rig/sandbox.h"

namespace morvane::test {

PlainUser::PlainUser() : home_(folder_ / "home"), programs_(folder_ / "bin") {
  const std::string id = std::to_string(kId);
  tool({"install", "--directory", "--owner", id, "--group", id, home_});
  tool({"chmod", "u+s", install(built("tests/pkexec"))});
}

std::string PlainUser::data_folder() const {
  return fmt::format("{}/.local/share/{}", home_, kIdentifier);
}

std::string PlainUser::install(const std::string& program) const {
  std::string copy = platform::join_path(programs_, platform::split_path(program).name);
  tool({"install", "-D", program, copy});
  return copy;
}

Words PlainUser::command(const Words& words) const {
  const std::string id = std::to_string(kId);
  return Words{"setpriv",
               "--reuid",
               id,
               "--regid",
               id,
               "--clear-groups",
               "env",
               "--chdir",
               home_,
               "HOME=" + home_,
               fmt::format("PATH={}:/usr/bin:/bin", programs_)} +
         words;
}

Words PlainUser::headless() const {
  return command({install(built("tests/headless"))});
}

void PlainUser::refuse_prompts(bool refuse) const {
  tool((refuse ? Words{"touch"} : Words{"rm", "-f"}) + Words{platform::join_path(programs_, "refuse")});
}

void PlainUser::while_prompted(const std::function<void()>& ask, const std::function<void()>& meanwhile) const {
  const std::string pipe = platform::join_path(programs_, "prompt");
  tool({"mkfifo", pipe});
  ask();
  platform::Handle prompt;
  wait_until("the prompt was shown", [&] {
    prompt = platform::Handle(open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return static_cast<bool>(prompt);
  });
  tool({"rm", pipe});
  meanwhile();
}

}  // namespace morvane::test
