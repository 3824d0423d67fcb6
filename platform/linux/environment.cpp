#include "platform/environment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/text.h"
#include "platform/folder.h"
#include "platform/linux/posix.h"
#include "platform/process.h"

namespace morvane::platform {
namespace {

/// An XDG base folder: the variable's value when that is an absolute path, else its default below the home folder.
std::optional<std::string> base_folder(const std::string& variable, std::string_view below_home) {
  std::optional<std::string> folder = environment_variable(variable);
  if (folder && folder->starts_with('/')) return folder;
  const std::optional<std::string> home = environment_variable("HOME");
  if (!home || !home->starts_with('/')) return std::nullopt;
  return join_path(*home, below_home);
}

}  // namespace

std::string_view system_name() {
  return "linux";
}

std::vector<std::string> command_line(int argc, char** argv) {
  return {argv, argv + argc};
}

Result<std::string> executable_path() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return os_error(error.value());
  return path.native();
}

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value || !is_valid_utf8(value)) return std::nullopt;
  return value;
}

std::optional<std::string> user_data_folder() {
  return base_folder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> desktop_folder() {
  constexpr std::string_view kSetting = "\nXDG_DESKTOP_DIR=\"";
  constexpr std::string_view kHome = "$HOME";
  const std::optional<std::string> settings_folder = base_folder("XDG_CONFIG_HOME", ".config");
  if (!settings_folder) return std::nullopt;
  const std::string settings = "\n" + read_file(join_path(*settings_folder, "user-dirs.dirs")).value_or("");

  std::string folder = "$HOME/Desktop";
  if (const std::size_t line = settings.find(kSetting); line != std::string::npos) {
    const std::size_t value = line + kSetting.size();
    folder = settings.substr(value, settings.find('"', value) - value);
  }
  if (folder.starts_with(kHome)) folder.replace(0, kHome.size(), environment_variable("HOME").value_or(""));
  if (!is_folder(folder)) return std::nullopt;
  return folder;
}

std::string temporary_folder() {
  return environment_variable("TMPDIR").value_or("/tmp");
}

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::tzset();
  ::localtime_r(&now, &local);
  return local;
}

void print_error_line(std::string_view line) {
  std::fputs(fmt::format("{}\n", line).c_str(), stderr);
}

Result<> show_folder(const std::string& path) {
  if (!is_folder(path)) return os_error(ENOTDIR);
  // A relative name could be taken for an option or an address.
  return start_detached({"xdg-open", {path.starts_with('/') ? path : "./" + path}});
}

}  // namespace morvane::platform
