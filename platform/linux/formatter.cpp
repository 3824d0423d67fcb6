#include <unistd.h>

#include "base/record.h"
#include "platform/elevation.h"
#include "platform/format_failures.h"
#include "platform/linux/remount.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

/// Tells one mounted medium from the next. Mount points, device names and mount ids all pass on to the stick that is
/// plugged in later; the kernel's sequence number of the drive, which for a partition stands one folder up, does not.
constexpr std::string_view kDescribeDisk = R"sh(
device=$1 target=$2
describe_disk() {
  findmnt --raw --output ID,SOURCE --mountpoint "$target"
  findmnt --raw --output ID,TARGET --source "$device"
  in_sysfs=/sys/class/block/$(basename "$(realpath "$device")")
  cat "$in_sysfs/diskseq" "$in_sysfs/../diskseq" 2>/dev/null
}
)sh";

/// Nothing is written before the formatter runs, and each of them checks its label and the size before it writes, so
/// a refusal finds the old volume whole.
constexpr std::string_view kFormatDisk = R"sh(
as_described=$3 file_system=$4 label=$5 owner=$6
shift 6

unmount_all() {
  [ $# -gt 0 ] || return 0
  (shift 6 && unmount_all "$@") || return
  ! is_mounted "$@" || umount --internal-only -- "$2"
}

# A FUSE daemon lets go a little after the unmount. This wipes nothing, but fails while the device is claimed.
is_free() { wipefs --no-act --all "$device"; }
await_free() {
  for _ in $(seq 50); do is_free 2>/dev/null && return; sleep 0.1; done
  is_free
}

# With fewer sectors mkfs.fat only warns, and makes a volume that others take for a broken FAT16.
has_room_for_fat32() {
  [ $(($(blockdev --getsize64 "$device") / $(blockdev --getss "$device"))) -gt 66600 ] && return
  echo "The disk is too small for FAT32." >&2
  return 1
}

# The options that sound rash only let a volume fill a drive without partitions, as the old one did.
make_file_system() {
  case $file_system in
    exfat) made=exfat drivers='exfat exfat-fuse' && mkfs.exfat -L "$label" "$device" ;;
    fat32) made=vfat drivers=vfat owner=$owner,utf8 && has_room_for_fat32 && mkfs.fat -F 32 -I -n "$label" "$device" ;;
    ntfs) made=ntfs drivers=ntfs-3g && mkntfs --quiet --quick --force --label "$label" "$device" ;;
  esac
}

[ "$(describe_disk)" = "$as_described" ] || exit 3
if ! { unmount_all "$@" && await_free && make_file_system; }; then
  mount_again "$@"
  exit 1
fi

# A signature of the old volume that the formatter did not overwrite would make the new one ambiguous.
wipefs --all --types "no$made,dos" "$device"
# Without udev, users learn the label and the file system from what blkid noted last.
blkid "$device"
flags=rw,nosuid,nodev,relatime
for driver in $drivers; do
  mount_again "$device" "$target" "$device" "$driver" "$flags,$owner,umask=022" "$flags" && break
done
exit 0
)sh";

constexpr int kExitFailed = 1;
constexpr int kExitOtherDisk = 3;

Command disk_script(std::string_view script, const std::vector<std::string>& arguments,
                    const std::vector<Remount>& remounts) {
  return mounting_script(fmt::format("{}{}", kDescribeDisk, script), arguments, remounts);
}

}  // namespace

Result<> System::format_disk_worker(const FormatJob& job) {
  const std::optional<Mount> mount = mount_holding(job.mount_point);
  if (!mount || mount->target != job.mount_point) return disk_is_gone(job.mount_point);

  std::string description = TRY(run_process(disk_script("describe_disk", {mount->source, mount->target}, {}))).output;
  // The shell compares it without the last line break.
  description.resize(trim_end(description).size());
  const Result<std::vector<Remount>> remounts = plan_remounts(mount->device);
  if (!remounts) return formatting_failed(remounts.error().message);

  const Command script =
      disk_script(kFormatDisk,
                  {mount->source, mount->target, description, std::string(enum_text(job.file_system)), job.label,
                   fmt::format("uid={},gid={}", ::getuid(), ::getgid())},
                  *remounts);
  const ProcessOutcome ended = TRY(run_process(::geteuid() == 0 ? script : elevated_helper_command(script)));
  if (ended.exit_code == 0) return {};
  if (ended.exit_code == kExitOtherDisk) return disk_is_gone(job.mount_point);
  if (ended.exit_code != kExitFailed && elevation_was_refused(ended)) return formatting_not_allowed();
  return formatting_failed(ended.error_output);
}

}  // namespace morvane::platform
