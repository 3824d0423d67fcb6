#include "core/wipe/scrub.h"

#include <algorithm>

#include "core/volume/directory.h"
#include "core/wipe/directory_survey.h"

namespace morvane {
namespace {

/// False when `bytes` were all 0 already.
bool blank(std::span<std::uint8_t> bytes) {
  if (std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; })) return false;
  std::ranges::fill(bytes, 0);
  return true;
}

/// A deleted slot keeps its first byte: a 0 there would end the directory and hide the live entries behind it.
void clear_slots(FsType type, std::span<std::uint8_t> directory, ScrubResult& counts) {
  const bool is_exfat = type == FsType::ExFat;
  directory = directory.first(std::min(directory.size(), kLargestDirectory));
  for (bool ended = false; directory.size() >= kSlotSize; directory = directory.subspan(kSlotSize)) {
    const std::span<std::uint8_t> slot = directory.first(kSlotSize);
    ended = ended || slot[0] == kEndOfDirectory;
    const bool deleted = is_exfat ? (slot[0] & kExfatInUse) == 0 : slot[0] == kFatDeletedSlot;
    const bool stands_for_a_file =
        is_exfat ? slot[0] == kExfatDeletedFile : slot[kFatAttributes] != kFatLongNameAttributes;
    if (ended ? blank(slot) : deleted && blank(slot.subspan(1))) {
      ++counts.entries_cleared;
      if (!ended && stands_for_a_file) ++counts.names_removed;
    }
  }
}

/// Writes `bytes` at a sector boundary. A fixed root directory can end inside a sector, whose rest is kept.
Result<> write_region(const VolumeGeometry& volume, std::uint64_t offset, ByteView bytes) {
  SectorBuffer buffer;
  const std::span<std::uint8_t> sectors = buffer.take(divide_up(bytes.size(), volume.sector_size) * volume.sector_size);
  if (sectors.size() != bytes.size()) TRY(read_exact_at(*volume.device, sectors, offset));
  std::ranges::copy(bytes, sectors.begin());
  return platform::write_until_done(
      sectors, [&](ByteView rest) { return volume.device->write_some(rest, offset + sectors.size() - rest.size()); });
}

Result<> scrub_dir(const VolumeGeometry& volume, const LiveDirectory& directory, ScrubResult& counts) {
  const Bytes before = TRY(read_directory(volume, directory));
  Bytes after = before;
  clear_slots(volume.type, after, counts);
  std::size_t start = 0;
  for (const Region& region : directory.regions) {
    const ByteView bytes = ByteView(after).subspan(start, region.length);
    if (!std::ranges::equal(bytes, ByteView(before).subspan(start, region.length))) {
      TRY(write_region(volume, region.offset, bytes));
    }
    start += region.length;
  }
  return {};
}

DiskResult<ScrubResult> scrub_locked_volume(const VolumeGeometry& volume) {
  // Nothing is written before the whole volume has been seen. Keeping every directory until then could take
  // gigabytes, so those with something to clear are read a second time.
  std::vector<LiveDirectory> due;
  TRY(survey_directories(volume, [&](const LiveDirectory& directory, Bytes content) {
    ScrubResult trial;
    if (directory.depth <= kDeepestDirectory) clear_slots(volume.type, content, trial);
    if (trial.entries_cleared > 0) due.push_back(directory);
  }));

  ScrubResult counts;
  for (const LiveDirectory& directory : due) TRY(scrub_dir(volume, directory, counts));
  if (!due.empty()) TRY(volume.device->flush());
  return counts;
}

}  // namespace

DiskResult<ScrubResult> scrub_names(platform::System& system, const std::string& device) {
  const VolumeGeometry volume = TRY(open_volume(system, device, platform::DeviceAccess::ReadWrite));
  // Only a want of rights, as for an unmount, is one that the elevated helper can overcome. Whatever else refuses the
  // lock, the user can do no more than let go of the disk.
  if (const Result<> locked = volume.device->lock(); !locked) {
    if (locked.error().kind == ErrorKind::PermissionDenied) return DiskError::needs_admin(device);
    return DiskError::text("The disk is in use. Close the files and programs that use it and try again.");
  }

  DiskResult<ScrubResult> scrubbed = scrub_locked_volume(volume);
  const Result<> unlocked = volume.device->unlock();
  if (unlocked) return scrubbed;
  return DiskError::text((scrubbed ? "" : scrubbed.error().message + " ") + unlocked.error().message);
}

}  // namespace morvane
