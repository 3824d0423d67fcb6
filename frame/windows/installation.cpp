#include "frame/installation.h"

#include "platform/environment.h"
#include "platform/folder_walk.h"
#include "platform/system.h"
#include "platform/windows/win32.h"

namespace morvane::frame {
namespace {

constexpr const char* kFolderName = "morvane-update";
constexpr const char* kInstallerName = "morvane-setup.exe";

/// The installer waits in a fresh folder, since Windows would load libraries that lie beside it. It cannot remove
/// itself, so each update clears away the one before.
class WaitingInstaller final : public Installation {
 public:
  ~WaitingInstaller() override {
    seal_ = {};
    if (!started_) std::ignore = platform::remove_tree(folder_);
  }

  Result<> write(ByteView installer) {
    std::ignore = platform::remove_tree(folder_);
    const platform::Folder parent = TRY(platform::Folder::open(platform::temporary_folder(), platform::Links::Follow));
    TRY(parent.create_folder(kFolderName));
    const platform::Folder folder = TRY(parent.open_folder(kFolderName));
    TRY(platform::System().write_file(folder, kInstallerName, as_text(installer)));

    // Windows runs no file that is open for writing, so there is a moment without a handle. Reading the file back
    // under the seal shows that nobody has used it.
    seal_ = TRY(platform::open_handle(path_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0));
    if (TRY(folder.read_file(kInstallerName)) != as_text(installer)) {
      return fail("The installer was changed after its download.");
    }
    return {};
  }

  Result<std::optional<platform::Command>> commit() override {
    // It is started now, not as the successor, so that the user learns when that fails. It waits for our exit.
    TRY(platform::start_detached({path_, {"/S", "/UPDATE"}}));
    started_ = true;
    return std::nullopt;
  }

 private:
  std::string folder_ = platform::join_path(platform::temporary_folder(), kFolderName);
  std::string path_ = platform::join_path(folder_, kInstallerName);
  /// While it is open, nobody can write, rename or remove the file.
  platform::Handle seal_;
  bool started_ = false;
};

}  // namespace

const std::string_view kBundleType = "nsis";

Result<std::unique_ptr<Installation>> Installation::prepare(const VerifiedPackage& package) {
  auto installer = std::make_unique<WaitingInstaller>();
  TRY(installer->write(package.bytes()));
  return installer;
}

}  // namespace morvane::frame
