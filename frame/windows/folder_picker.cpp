#include "frame/windows/folder_picker.h"

#include <shlobj.h>

#include "frame/windows/com.h"

namespace morvane::frame {

std::optional<std::string> run_folder_picker(HWND owner, const std::string& title,
                                             const std::optional<std::string>& start_folder) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return std::nullopt;
  const ScopeExit leave_apartment(CoUninitialize);

  ComPtr<IFileOpenDialog> picker;
  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(
          CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(picker.GetAddressOf()))) ||
      FAILED(picker->GetOptions(&options)) ||
      FAILED(picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM))) {
    return std::nullopt;
  }
  picker->SetTitle(platform::to_wide(title).c_str());
  ComPtr<IShellItem> start;
  if (start_folder && SUCCEEDED(SHCreateItemFromParsingName(platform::to_wide(*start_folder).c_str(), nullptr,
                                                            IID_PPV_ARGS(start.GetAddressOf())))) {
    picker->SetFolder(start.Get());
  }

  ComPtr<IShellItem> chosen;
  if (FAILED(picker->Show(owner)) || FAILED(picker->GetResult(chosen.GetAddressOf()))) return std::nullopt;
  return take_text([&](LPWSTR* path) { return chosen->GetDisplayName(SIGDN_FILESYSPATH, path); });
}

}  // namespace morvane::frame
