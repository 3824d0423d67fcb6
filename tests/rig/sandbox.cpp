#include "rig/sandbox.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/environment.h"
#include "platform/folder.h"

namespace morvane::test {
namespace {

constexpr const char* kInSandbox = "MORVANE_IN_SANDBOX";

/// The shell stays as the first process of the namespace, which has to collect the orphans.
constexpr const char* kSandboxScript = R"(
  set -e
  mount -t tmpfs -o size=6g,mode=1777 scratch /media
  mount -t tmpfs run /run
  mkdir -p /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 displays /tmp/.X11-unix
  # Every sandbox has a display :0, and X servers name their compiled keymaps after that.
  [ ! -d /var/lib/xkb ] || mount -t tmpfs keymaps /var/lib/xkb
  ip link set lo up
  export TMPDIR=/media HOME=/media/home
  mkdir "$HOME"
  unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
  unset MORVANE_API_BASE ALL_PROXY all_proxy HTTPS_PROXY https_proxy HTTP_PROXY http_proxy NO_PROXY no_proxy
  # There is no desktop session, and a window must not spend seconds on starting one.
  export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
  "$@" || exit
)";

/// Starts this program again inside the sandbox. Returns only where that cannot be done.
void enter_sandbox(int argc, char** argv) {
  if (geteuid() != 0 || !platform::path_exists("/dev/loop-control") || !platform::path_exists("/dev/fuse")) return;
  std::vector<const char*> command{"unshare",      "--mount", "--pid", "--net",        "--fork", "--kill-child",
                                   "--mount-proc", "sh",      "-c",    kSandboxScript, "sh"};
  command.insert(command.end(), argv, argv + argc + 1);
  setenv(kInSandbox, "1", 1);
  execvp(command[0], const_cast<char**>(command.data()));
  unsetenv(kInSandbox);
}

}  // namespace

void SandboxTest::SetUp() {
  if (platform::environment_variable(kInSandbox)) return;
  constexpr const char* kReason = "This test needs root, loop devices and FUSE.";
  if (platform::environment_variable("CI") == "true") GTEST_FAIL() << kReason;
  GTEST_SKIP() << kReason;
}

std::string built(std::string_view relative_path) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / relative_path;
}

std::string built_for_windows(std::string_view relative_path) {
  return (std::filesystem::path(built("../windows")) / relative_path).lexically_normal();
}

}  // namespace morvane::test

/// Read by the leak checker of the sanitized build. Fontconfig loses a little memory whenever it reads the system's
/// font configuration, which the checker would blame on the test that had it read it. Its stack does not go past
/// fontconfig, which has no frame pointers, so the whole library is let off.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  if (!morvane::platform::environment_variable(morvane::test::kInSandbox)) morvane::test::enter_sandbox(argc, argv);
  // Writing to a child that has ended must fail, not end the tests.
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
