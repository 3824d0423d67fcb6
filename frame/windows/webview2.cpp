#include "frame/windows/webview2.h"

#include <bit>

#include "frame/windows/message_loop.h"
#include "platform/environment.h"
#include "platform/folder.h"

namespace morvane::frame::webview2 {
namespace {

using platform::join_path;

/// The documented way, through Microsoft's loader beside the executable.
using LoaderEntry = HRESULT(STDAPICALLTYPE*)(LPCWSTR browser_folder, LPCWSTR data_folder, IUnknown* options,
                                             EnvironmentHandler* done);
/// What that loader itself calls in the runtime.
using RuntimeEntry = HRESULT(STDAPICALLTYPE*)(bool, int runtime_kind, LPCWSTR data_folder, IUnknown* options,
                                              EnvironmentHandler* done);
constexpr int kInstalledRuntime = 0;

/// Null when there is none. The library stays loaded for good.
template <class Entry>
Entry find_entry(const std::string& library_path, const char* name) {
  HMODULE library = LoadLibraryExW(platform::to_wide(library_path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return library ? std::bit_cast<Entry>(GetProcAddress(library, name)) : nullptr;
}

/// Where Edge's updater has installed the runtime, for the machine or for the user.
std::optional<std::string> runtime_folder(HKEY root) {
  constexpr const wchar_t* kKey =
      LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
  constexpr std::size_t kLongestPath = 32768;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return std::nullopt;
  const ScopeExit close_key([&] { RegCloseKey(key); });
  std::vector<wchar_t> folder(kLongestPath);
  DWORD size = kLongestPath * sizeof(wchar_t);
  const LSTATUS status = RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, folder.data(), &size);
  if (status != ERROR_SUCCESS || folder.front() == L'\0') return std::nullopt;
  return platform::from_wide(folder.data());
}

}  // namespace

Result<ComPtr<Environment>> create_environment(const std::string& data_folder) {
  const std::wstring data = platform::to_wide(data_folder);
  const auto create = [](auto start) { return await_completion<EnvironmentHandler, ComPtr<Environment>>(start); };

  const std::string loader =
      join_path(platform::split_path(TRY(platform::executable_path())).parent, "WebView2Loader.dll");
  if (const auto entry = find_entry<LoaderEntry>(loader, "CreateCoreWebView2EnvironmentWithOptions")) {
    return create([&](EnvironmentHandler* done) { return entry(nullptr, data.c_str(), nullptr, done); });
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::optional<std::string> folder = runtime_folder(root);
    if (!folder) continue;
    const std::string runtime = join_path(*folder, R"(EBWebView\x64\EmbeddedBrowserWebView.dll)");
    if (const auto entry = find_entry<RuntimeEntry>(runtime, "CreateWebViewEnvironmentWithOptionsInternal")) {
      return create(
          [&](EnvironmentHandler* done) { return entry(true, kInstalledRuntime, data.c_str(), nullptr, done); });
    }
  }
  return fail("the Microsoft Edge WebView2 runtime is not installed");
}

}  // namespace morvane::frame::webview2
