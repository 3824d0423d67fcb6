#include "frame/installation.h"

#include "platform/environment.h"
#include "platform/folder_walk.h"
#include "platform/system.h"
#include "platform/windows/win32.h"

namespace morvane::frame {
namespace {

constexpr const char* kInstallerName = "morvane-setup.exe";
/// The folders that updates may use, each tried when the ones before it are still there.
constexpr int kFolderNames = 100;

std::string folder_name(int number) {
  return number == 0 ? std::string("morvane-update") : fmt::format("morvane-update-{}", number);
}

/// The installer waits in a fresh folder, since Windows would load libraries that lie beside it. It cannot remove
/// itself, so each update clears away those before. Where something still holds one, a virus scanner say, the
/// update takes the next free name, and a later one removes it.
class WaitingInstaller final : public Installation {
 public:
  ~WaitingInstaller() override {
    seal_ = {};
    if (!started_ && !folder_.empty()) std::ignore = platform::remove_tree(folder_);
  }

  Result<> write(ByteView installer) {
    const platform::Folder parent = TRY(platform::Folder::open(platform::temporary_folder(), platform::Links::Follow));
    const std::string name = TRY(make_folder(parent));
    folder_ = platform::join_path(parent.path(), name);
    path_ = platform::join_path(folder_, kInstallerName);
    const platform::Folder folder = TRY(parent.open_folder(name));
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
  /// Removes the folders of earlier updates where it can, and creates the first free one of them. Gives its name.
  static Result<std::string> make_folder(const platform::Folder& parent) {
    std::optional<std::string> made;
    Error failure;
    for (int number = 0; number < kFolderNames; ++number) {
      const std::string name = folder_name(number);
      std::ignore = platform::remove_tree(platform::join_path(parent.path(), name));
      if (made) continue;
      if (const Result<> created = parent.create_folder(name)) {
        made = name;
      } else if (number == 0) {
        failure = created.error();
      }
    }
    if (!made) return std::unexpected(failure);
    return *made;
  }

  std::string folder_;
  std::string path_;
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
