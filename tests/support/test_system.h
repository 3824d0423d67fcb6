#pragma once

#include <map>

#include "platform/system.h"

namespace morvane::test {

/// One operation on a device or a written file, as `TestSystem::intercept` sees it.
struct Operation {
  enum class Kind { OpenDevice, Read, Lock, Write, Flush, CreateFile, WriteFile, FlushFile, CloseFile };

  Kind kind;
  /// The device's path or the file's name.
  std::string name;
  std::uint64_t offset = 0;
  std::size_t length = 0;
  /// What is being written.
  ByteView bytes;
};

/// The real system, with whatever a test puts in its place. Set it up before any thread uses it.
class TestSystem : public platform::System {
 public:
  /// Called before every operation. A failure becomes the operation's own; a length below `Operation::length` makes
  /// a read or write come up short.
  std::function<Result<std::size_t>(const Operation&)> intercept = [](const Operation& next) { return next.length; };

  /// Devices in memory, by path. Like Windows they refuse what is not aligned to their sectors, of the size that the
  /// boot sector gives (512 bytes when it gives none that a disk can have). The image is read for it at the open.
  std::map<std::string, Bytes> images;

  /// When set, these are all the disks. Each has the device `device_of` its mount point.
  std::optional<std::vector<platform::PlatformDisk>> disks;
  /// The one of them that the system runs from.
  std::string startup_mount;

  [[nodiscard]] static std::string device_of(const std::string& mount) { return "device of " + mount; }

  Result<std::unique_ptr<platform::Device>> open_device(const std::string& path,
                                                        platform::DeviceAccess access) override;
  Result<std::unique_ptr<platform::OutputFile>> create_file(const platform::Folder& folder, const std::string& name,
                                                            platform::CreateMode mode) override;
  std::vector<platform::PlatformDisk> platform_disks() override;
  std::optional<std::string> device_path(const std::string& mount_point) override;
  bool is_startup_disk(const std::string& path) override;

 protected:
  /// The file behind `create_file`. A fill file is refused, so that no mistake can fill a disk of this machine.
  virtual Result<std::unique_ptr<platform::OutputFile>> open_output(const platform::Folder& folder,
                                                                    const std::string& name, platform::CreateMode mode);
};

}  // namespace morvane::test
