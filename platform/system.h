#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "platform/folder.h"

namespace morvane::platform {

/// A volume below its file system. Offsets and lengths are whole sectors, and buffers lie on a sector boundary.
class Device {
 public:
  virtual ~Device() = default;

  /// Reads up to `buffer.size()` bytes; 0 is the end of the device.
  virtual Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) = 0;

  /// Takes the volume away from its file system and from everybody else. Fails with `InUse` while something on it
  /// is open, and with `PermissionDenied` when that takes administrator rights.
  virtual Result<> lock() = 0;
  /// Writes up to `bytes.size()` bytes. Refused unless the lock is held.
  virtual Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) = 0;
  virtual Result<> flush() = 0;
  /// Gives the volume back as it was found. Destroying a locked device does so too.
  virtual Result<> unlock() = 0;
};

enum class DeviceAccess { Read, ReadWrite };

/// A file being written from its start. Destroying it closes it.
class OutputFile {
 public:
  virtual ~OutputFile() = default;

  /// Appends up to `bytes.size()` bytes.
  virtual Result<std::size_t> write_some(ByteView bytes) = 0;
  /// Returns once data and metadata are on the disk.
  virtual Result<> flush() = 0;
  virtual Result<> set_modified_time(std::int64_t unix_seconds) = 0;
  /// Closes the file now, to learn of a write that the system had put off and that failed.
  virtual Result<> close() = 0;

  Result<> write_all(ByteView bytes);
};

/// Calls `write_some` with what is left of `bytes` until it has taken them all, or fails, or takes none.
Result<> write_until_done(ByteView bytes, const std::function<Result<std::size_t>(ByteView)>& write_some);

enum class CreateMode {
  /// Fails with `AlreadyExists` when anything has the name.
  New,
  /// Empties a file that exists, unless it is a link or has a second name.
  Replace,
  /// Like `Replace`, for overwriting free space: hidden, written through and never compressed.
  Fill,
};

enum class DiskKind { Hdd, Ssd, Unknown };

constexpr auto enum_texts(DiskKind /*unused*/) {
  return std::array{"HDD", "SSD", "Unknown"};
}

/// A mounted volume as the operating system reports it.
struct PlatformDisk {
  DiskKind kind = DiskKind::Unknown;
  std::string name;
  std::string file_system;
  std::string mount_point;
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
  bool removable = false;
  bool read_only = false;
};

/// The sentence for a disk that is no longer at `mount_point`.
[[nodiscard]] inline std::unexpected<Error> disk_is_gone(const std::string& mount_point) {
  return fail("Disk {} is no longer available.", mount_point);
}

struct VolumeSpace {
  std::uint64_t cluster_size = 0;
  std::uint64_t total_clusters = 0;
  std::uint64_t free_clusters = 0;
  /// What quotas and reserved blocks leave to the caller.
  std::uint64_t available_clusters = 0;

  /// Both stop at the largest number instead of wrapping around.
  [[nodiscard]] std::uint64_t free_bytes() const;
  [[nodiscard]] std::uint64_t available_bytes() const;
};

enum class NewFileSystem { ExFat, Fat32, Ntfs };

constexpr auto enum_texts(NewFileSystem /*unused*/) {
  return std::array{"exfat", "fat32", "ntfs"};
}

struct FormatJob {
  std::string mount_point;
  NewFileSystem file_system = NewFileSystem::ExFat;
  std::string label;
  /// Where the formatter may leave its message.
  std::string data_folder;
};

/// The disks, devices and written files of the operating system. It has no state and serves any thread. The engine
/// reaches them only through here, so a test can override a method to put in a disk, a failure or a short write.
class System {
 public:
  virtual ~System() = default;

  /// Fails with `PermissionDenied` when it takes administrator rights. What the file system still holds in memory
  /// is on the device before the first read.
  virtual Result<std::unique_ptr<Device>> open_device(const std::string& path, DeviceAccess access);
  virtual Result<std::unique_ptr<OutputFile>> create_file(const Folder& folder, const std::string& name,
                                                          CreateMode mode);

  /// The whole volumes of the fixed and removable drives, read afresh; empty when they cannot be listed.
  virtual std::vector<PlatformDisk> platform_disks();
  /// The space of the volume that holds `path`.
  virtual std::optional<VolumeSpace> volume_space(const std::string& path);
  /// What `open_device` takes for the volume at `mount_point`.
  virtual std::optional<std::string> device_path(const std::string& mount_point);
  /// Whether `path` lies on a volume that the operating system runs from.
  virtual bool is_startup_disk(const std::string& path);
  /// Whether both paths exist and, with their links resolved, lie on one volume.
  virtual bool same_volume(const std::string& path, const std::string& other_path);
  /// Whether the volume on which `folder` was opened is still the one that its path leads to.
  virtual bool is_still_mounted(const Folder& folder);
  /// Has the volume of `folder` finish what it has put off, such as freeing the space of deleted files.
  virtual void settle_volume(const Folder& folder);

  /// Has the system's formatter replace a volume, behind the prompt for administrator rights, and waits for its end.
  /// A failure is a sentence for the user. The new volume can take a moment to be listed, or not come back at all.
  virtual Result<> format_disk_worker(const FormatJob& job);

  /// Makes `content` the whole content of a file.
  Result<> write_file(const Folder& folder, const std::string& name, std::string_view content);
};

}  // namespace morvane::platform
