#include "platform/environment.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/folder.h"
#include "platform/windows/win32.h"

namespace morvane::platform {

std::optional<std::string> known_folder(const GUID& id) {
  wchar_t* path = nullptr;
  const ScopeExit free_path([&] { CoTaskMemFree(path); });
  if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) return std::nullopt;
  return from_wide(path);
}

std::string_view system_name() {
  return "windows";
}

std::vector<std::string> command_line(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  const ScopeExit free_wide([&] { LocalFree(static_cast<void*>(wide)); });
  std::vector<std::string> arguments;
  for (int i = 0; wide && i < count; ++i) arguments.push_back(from_wide(wide[i]));
  return arguments;
}

Result<std::string> executable_path() {
  const std::wstring path =
      sized_text([](wchar_t* text, DWORD size) { return GetModuleFileNameW(nullptr, text, size); });
  if (path.empty()) return os_error();
  return from_wide(path);
}

std::optional<std::string> environment_variable(const std::string& name) {
  const std::wstring wide_name = to_wide(name);
  // The needed size counts the terminating zero, so only a variable that is not set answers 0.
  if (GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0) == 0) return std::nullopt;
  std::string value = from_wide(
      sized_text([&](wchar_t* text, DWORD size) { return GetEnvironmentVariableW(wide_name.c_str(), text, size); }));
  if (!is_valid_utf8(value)) return std::nullopt;
  return value;
}

std::optional<std::string> user_data_folder() {
  return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::string> desktop_folder() {
  return known_folder(FOLDERID_Desktop);
}

std::string temporary_folder() {
  return from_wide(sized_text([](wchar_t* text, DWORD size) { return GetTempPathW(size, text); }));
}

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

void print_error_line(std::string_view line) {
  const std::string text = fmt::format("{}\n", line);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), transfer_size(text.size()), &written, nullptr);
}

Result<> show_folder(const std::string& path) {
  if (!is_folder(path) || path.contains('"')) return os_error(ERROR_DIRECTORY);
  const std::string explorer = join_path(from_wide(sized_text(GetSystemWindowsDirectoryW)), "explorer.exe");
  // Outside quotes the explorer splits at commas, and would open or run what stands before the first one.
  return start_detached_with_line(explorer, '"' + path + '"');
}

}  // namespace morvane::platform
