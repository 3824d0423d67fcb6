#pragma once

#include "support/files.h"
#include "support/test_system.h"

namespace morvane::test {

/// A system whose one disk, "STICK", is a temporary folder with pretended space. The files that are created through it
/// exist, but their bytes are only counted: a fill of any size costs this machine nothing.
class PretendDisk final : public TestSystem {
 public:
  static constexpr std::uint64_t kClusterSize = 4096;

  explicit PretendDisk(std::uint64_t available_bytes, const std::string& file_system = "NTFS");

  [[nodiscard]] const std::string& mount() const { return root_.path(); }
  [[nodiscard]] std::string operator/(std::string_view name) const { return root_ / name; }

  /// Free, but not for us.
  std::uint64_t reserved_bytes = 0;
  /// What is written takes no room.
  bool compresses = false;
  bool tells_its_space = true;
  bool mounted = true;

  std::optional<platform::VolumeSpace> volume_space(const std::string& path) override;
  bool same_volume(const std::string& path, const std::string& other_path) override;
  bool is_still_mounted(const platform::Folder& /*folder*/) override { return mounted; }
  void settle_volume(const platform::Folder& /*folder*/) override {}

 private:
  class CountedFile;

  Result<std::unique_ptr<platform::OutputFile>> open_output(const platform::Folder& folder, const std::string& name,
                                                            platform::CreateMode mode) override;
  [[nodiscard]] bool holds(const std::string& path) const;
  /// What the files that still exist leave.
  std::uint64_t available();

  TempFolder root_;
  std::uint64_t capacity_;
  /// By path.
  std::map<std::string, std::uint64_t> sizes_;
};

}  // namespace morvane::test
