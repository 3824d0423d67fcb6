/*
 * Finds fill files by their prefix and deletes them, for one location, one volume or all listed
 * disks. A claim on the volume keeps the sweep over all disks away from files that a running
 * cleaning is still writing.
 */
#include "core/wipe/leftovers.h"

#include "core/identifier.h"
#include "core/volume/disk_list.h"
#include "platform/name_claim.h"

namespace morvane {

void delete_fill_files(const platform::Folder& folder, const FillLocation& location) {
  // This needs a folder that can be listed; in any other nothing is deleted.
  const Result<std::vector<platform::FolderEntry>> entries = folder.list();
  if (!entries) return;
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.name.starts_with(location.prefix)) std::ignore = folder.remove_file(entry.name);
  }
}

void remove_leftover_fill_files(const FillLocation& location) {
  // The folder is open only within this `if`, so it is closed again before its parent removes it
  // below.
  if (const Result<platform::Folder> folder = open_location(location)) {
    delete_fill_files(*folder, location);
  } else {
    return;
  }
  if (!location.is_private) return;
  const auto [parent_path, name] = platform::split_path(location.folder);
  if (const auto parent = platform::Folder::open(parent_path, platform::Links::Follow)) {
    std::ignore = parent->remove_folder(name);
  }
}

std::optional<platform::Handle> claim_fill_files(platform::System& system, const std::string& mount) {
  // The device, since one volume can be mounted in several places.
  const std::size_t volume = std::hash<std::string>()(system.device_path(mount).value_or(mount));
  Result<platform::Handle> claim = platform::claim_name(fmt::format("{}.fill.{:x}", kIdentifier, volume));
  // Only a claim held elsewhere gives nothing. Any other failure gives an empty handle, which
  // callers take as leave to go on.
  if (!claim && claim.error().kind == ErrorKind::InUse) return std::nullopt;
  // A system that cannot keep claims must not keep anybody from cleaning.
  return std::move(claim).value_or(platform::Handle());
}

void remove_volume_leftovers(platform::System& system, const std::string& mount) {
  for (const FillLocation& location : fill_locations(system, mount)) remove_leftover_fill_files(location);
  // The root's entry in the list covers files lying directly in it, not those in a private folder
  // below it.
  remove_leftover_fill_files(private_location(mount));
}

void remove_cleaning_leftovers(platform::System& system, const std::stop_token& stop) {
  for (const VolumeEntry& disk : enumerate_disks(system)) {
    if (stop.stop_requested()) return;
    // The claim lives as long as this `if`, and so covers the whole removal.
    if (const auto claim = claim_fill_files(system, disk.mount_point))
      remove_volume_leftovers(system, disk.mount_point);
  }
}

}  // namespace morvane
