// Stands in for pkexec and its prompt. Installed set-user-ID in a test's private folder, it really runs its arguments
// as root, in as bare an environment as pkexec leaves. While the file "refuse" lies beside it, the user says no.
// A named pipe "prompt" there keeps the prompt open until its writer closes it.

#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  constexpr int kDismissed = 126;
  constexpr int kFailed = 127;
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::ifstream(folder / "prompt").get();
  if (std::filesystem::exists(folder / "refuse")) return kDismissed;
  const std::string caller = std::to_string(getuid());
  if (argc < 2 || setuid(0) != 0 || setgid(0) != 0 || setgroups(0, nullptr) != 0 || chdir("/") != 0) return kFailed;
  clearenv();
  setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  setenv("PKEXEC_UID", caller.c_str(), 1);
  execvp(argv[1], argv + 1);
  return kFailed;
}
