// Stands in for pkexec and its prompt. Installed set-user-ID in a test's private folder, it really runs its arguments
// as root, in as bare an environment as pkexec leaves. While the file "refuse" lies beside it, the user says no.

#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  constexpr int kDismissed = 126;
  constexpr int kFailed = 127;
  if (std::filesystem::exists(std::filesystem::read_symlink("/proc/self/exe").replace_filename("refuse"))) {
    return kDismissed;
  }
  const std::string caller = std::to_string(getuid());
  if (argc < 2 || setuid(0) != 0 || setgid(0) != 0 || setgroups(0, nullptr) != 0 || chdir("/") != 0) return kFailed;
  clearenv();
  setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  setenv("PKEXEC_UID", caller.c_str(), 1);
  execvp(argv[1], argv + 1);
  return kFailed;
}
