#include <windows.h>

#include <winioctl.h>

#include <array>

#include "base/text.h"
#include "platform/environment.h"
#include "platform/system.h"
#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

namespace morvane::platform {
namespace {

DiskKind kind_of(const std::string& device) {
  // Asking for no access takes no administrator rights.
  const Result<Handle> volume = open_handle(device, 0, kShareAll, OPEN_EXISTING, 0);
  STORAGE_PROPERTY_QUERY query{StorageDeviceSeekPenaltyProperty, PropertyStandardQuery};
  DEVICE_SEEK_PENALTY_DESCRIPTOR answer{};
  DWORD returned = 0;
  if (!volume ||
      !DeviceIoControl(native(*volume), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &answer, sizeof answer,
                       &returned, nullptr) ||
      returned < sizeof answer) {
    return DiskKind::Unknown;
  }
  return answer.IncursSeekPenalty ? DiskKind::Hdd : DiskKind::Ssd;
}

/// A letter made by `subst` stands for a folder of another drive, not for a volume.
bool is_substituted(const std::wstring& root) {
  std::array<wchar_t, 1024> target{};
  QueryDosDeviceW(root.substr(0, 2).c_str(), target.data(), target.size());
  return std::wstring_view(target.data()).starts_with(LR"(\??\)");
}

std::optional<PlatformDisk> disk_at(const std::string& mount_point) {
  const std::wstring root = to_wide(mount_point);
  const UINT type = GetDriveTypeW(root.c_str());
  if ((type != DRIVE_FIXED && type != DRIVE_REMOVABLE) || is_substituted(root)) return std::nullopt;

  std::array<wchar_t, MAX_PATH + 1> label{};
  std::array<wchar_t, MAX_PATH + 1> file_system{};
  DWORD flags = 0;
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  if (!GetVolumeInformationW(root.c_str(), label.data(), label.size(), nullptr, nullptr, &flags, file_system.data(),
                             file_system.size()) ||
      !GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) {
    return std::nullopt;
  }
  return PlatformDisk{.kind = kind_of(*drive_device_path(mount_point)),
                      .name = from_wide(label.data(), LoneSurrogates::Replace),
                      .file_system = from_wide(file_system.data(), LoneSurrogates::Replace),
                      .mount_point = mount_point,
                      .total_bytes = total.QuadPart,
                      .available_bytes = available.QuadPart,
                      .removable = type == DRIVE_REMOVABLE,
                      .read_only = (flags & FILE_READ_ONLY_VOLUME) != 0};
}

std::optional<std::wstring> volume_root(const std::wstring& path) {
  std::array<wchar_t, 1024> root{};
  if (!GetVolumePathNameW(path.c_str(), root.data(), root.size()) || root.back() != L'\0') return std::nullopt;
  return root.data();
}

/// The root of the volume that `path` leads to through all its links, in lower case.
std::optional<std::string> resolved_volume_root(const std::string& path) {
  const std::string verbatim = verbatim_path(path);
  const Result<Handle> target = open_handle(verbatim, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!target) return std::nullopt;
  const std::wstring resolved = sized_text([&](wchar_t* text, DWORD size) {
    return GetFinalPathNameByHandleW(native(*target), text, size, VOLUME_NAME_DOS);
  });
  // Some drivers cannot name the final path; the volume query follows junctions by itself.
  const std::optional<std::wstring> root = volume_root(resolved.empty() ? to_wide(verbatim) : resolved);
  if (!root) return std::nullopt;
  return to_ascii_lower(verbatim_path(from_wide(*root)));
}

/// Nothing once the volume has been taken away, since that ends every handle on it.
std::optional<DWORD> volume_serial_number(const Folder& folder) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(native(folder.handle()), &information)) return std::nullopt;
  return information.dwVolumeSerialNumber;
}

}  // namespace

std::vector<PlatformDisk> System::platform_disks() {
  // Drive roots only: a volume that is mounted in a folder would be taken for the drive that holds the folder.
  std::vector<PlatformDisk> disks;
  const DWORD letters = GetLogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if ((letters >> (letter - 'A') & 1) == 0) continue;
    if (std::optional<PlatformDisk> disk = disk_at({letter, ':', '\\'})) disks.push_back(*std::move(disk));
  }
  return disks;
}

std::optional<VolumeSpace> System::volume_space(const std::string& path) {
  const std::optional<std::wstring> root = volume_root(to_wide(path));
  DWORD sectors_per_cluster = 0;
  DWORD sector_size = 0;
  DWORD free_clusters = 0;
  DWORD total_clusters = 0;
  if (!root || !GetDiskFreeSpaceW(root->c_str(), &sectors_per_cluster, &sector_size, &free_clusters, &total_clusters)) {
    return std::nullopt;
  }
  const std::uint64_t cluster = std::uint64_t{sectors_per_cluster} * sector_size;
  if (cluster == 0) return std::nullopt;

  // Only the extended query knows of quotas and counts beyond 32 bits.
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceExW(root->c_str(), &available, &total, &free)) {
    return VolumeSpace{cluster, total_clusters, free_clusters, free_clusters};
  }
  return VolumeSpace{cluster, total.QuadPart / cluster, free.QuadPart / cluster, available.QuadPart / cluster};
}

std::optional<std::string> System::device_path(const std::string& mount_point) {
  return drive_device_path(mount_point);
}

bool System::is_startup_disk(const std::string& path) {
  const std::optional<char> letter = drive_letter(path);
  return letter && letter == drive_letter(environment_variable("SystemDrive").value_or("C:"));
}

bool System::same_volume(const std::string& path, const std::string& other_path) {
  const std::optional<std::string> root = resolved_volume_root(path);
  return root && root == resolved_volume_root(other_path);
}

bool System::is_still_mounted(const Folder& folder) {
  const Result<Folder> named = Folder::open(folder.path(), Links::Follow);
  const std::optional<DWORD> serial_number = volume_serial_number(folder);
  return named && serial_number && serial_number == volume_serial_number(*named);
}

// Windows counts the space of a file as free as soon as the file is gone.
void System::settle_volume(const Folder& /*folder*/) {}

}  // namespace morvane::platform
