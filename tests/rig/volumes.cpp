/*
 * Makes FAT and exFAT volumes with the system's own tools and attaches them to the machine. An
 * `Image` is a file that a formatter has filled; `LoopDevice` turns it into a block device, and
 * `LoopMount` mounts that device on a folder. Files get into a FAT image through mtools, without a
 * mount. The `Image` has to outlive the set-up of a device, which opens the file by its path.
 */
#include "rig/volumes.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>

#include "platform/linux/posix.h"

namespace morvane::test {
namespace {

using platform::fd;
using platform::own;

Words formatter(FsType type, std::uint64_t sector_size) {
  if (type == FsType::ExFat) return {"mkfs.exfat", "-L", "STICK"};
  const std::string bits(enum_text(type).substr(3));
  return {"mkfs.fat", "-F", bits, "-S", std::to_string(sector_size), "-s", "1", "-n", "STICK"};
}

// With one sector per cluster, these counts decide the FAT type: 4000 stays below the 4085
// clusters where FAT16 begins, 32768 lies between the limits, and 69632 leaves more than the 65525
// that FAT32 needs. With sectors of 512 bytes the last is 34 MiB.
std::uint64_t sector_count(FsType type) {
  return type == FsType::Fat12 ? 4000 : type == FsType::Fat16 ? 32768 : 69632;
}

}  // namespace

std::string probe(const std::string& path, const std::string& tag) {
  const std::string line = tool({"blkid", "--probe", "--output", "value", "--match-tag", tag, path});
  return line.substr(0, line.find('\n'));
}

Image::Image(std::uint64_t size, const Words& mkfs) : path_(folder_ / "volume.img") {
  tool({"truncate", "--size", std::to_string(size), path_});
  tool(mkfs + Words{path_});
}

// For exFAT with other sectors than 512 bytes, the image is formatted a second time, through a
// loop device of that sector size. The temporary device lives until the formatter has ended.
Image::Image(FsType type, std::uint64_t sector_size)
    : Image(sector_count(type) * sector_size, formatter(type, sector_size)) {
  // mkfs.exfat takes the sector size from the device alone.
  if (type == FsType::ExFat && sector_size != 512)
    tool(formatter(type, sector_size) + Words{LoopDevice(*this, sector_size).path()});
}

// {"mdel", "::/a.txt"} becomes "mdel -i <image> ::/a.txt". FAT keeps local times, so the fixed
// time zone makes them the same on every machine.
std::string Image::mtools(const Words& words) const {
  return tool(Words{"env", "LC_ALL=C.UTF-8", "TZ=UTC", "MTOOLS_SKIP_CHECK=1", words.front(), "-i", path_} +
              Words(words.begin() + 1, words.end()));
}

void Image::put(const std::string& path_on_image, std::string_view content, std::int64_t modified_unix) const {
  const std::string source = folder_ / "file";
  put_file(source, content);
  // The time is set on the source first, since "-m" has mcopy carry it over.
  tool({"touch", "--date", fmt::format("@{}", modified_unix), source});
  mtools({"mcopy", "-m", source, "::" + path_on_image});
}

std::string Image::complaints() const {
  const bool is_exfat = probe(path_, "TYPE") == "exfat";
  const platform::ProcessOutcome fsck = run({is_exfat ? "fsck.exfat" : "fsck.fat", "-n", path_});
  return fsck.exit_code == 0 ? "" : fsck.output + fsck.error_output;
}

LoopDevice::LoopDevice(const Image& image, std::uint64_t sector_size) {
  const platform::Handle control = must(own(open("/dev/loop-control", O_RDWR | O_CLOEXEC)));
  const platform::Handle file = must(own(open(image.path().c_str(), O_RDWR | O_CLOEXEC)));
  loop_config config{.fd = static_cast<__u32>(fd(file)), .block_size = static_cast<__u32>(sector_size)};
  // The kernel detaches the device at its last close, so `handle_` is what keeps it attached.
  config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
  // Another test can take the free device between the question and the attaching.
  wait_until("a loop device was free", [&] {
    path_ = fmt::format("/dev/loop{}", ioctl(fd(control), LOOP_CTL_GET_FREE));
    // A further try closes the device of the one before.
    handle_ = platform::Handle(open(path_.c_str(), O_RDWR | O_CLOEXEC));
    return ioctl(fd(handle_), LOOP_CONFIGURE, &config) == 0;
  });
}

LoopMount::LoopMount(const Image& image, const std::string& type, const std::string& options)
    : path_(folder_ / "the stick"), loop_(image) {
  must(platform::create_folders(path_));
  tool({"mount", "-t", type, "-o", options, device(), path_});
  // Lets users who cannot read the device learn its file system, as udev would on a desktop.
  tool({"blkid", device()});
}

// Runs before the members go, so the volume is unmounted before its device is closed and its
// folder removed. A busy mount is detached lazily.
LoopMount::~LoopMount() {
  if (is_mounted() && run({"umount", path_}).exit_code != 0) run({"umount", "--lazy", path_});
}

bool LoopMount::is_mounted() const {
  return run({"mountpoint", "--quiet", path_}).exit_code == 0;
}

// The space after the device keeps "/dev/loop1" from matching "/dev/loop10". `stoi` drops the line
// break after the process id.
void LoopMount::signal_driver(int signal) const {
  tool({"kill", fmt::format("-{}", signal),
        std::to_string(std::stoi(tool({"pgrep", "--full", "exfat-fuse " + device() + " "})))});
}

std::string LoopMount::look() const {
  return tool({"sh", "-c",
               R"(findmnt -rno TARGET,FSROOT,FSTYPE,OPTIONS "$0" | sort; find "$1" -printf '%p %U %G %m\n')", device(),
               path_});
}

void LoopMount::unmount() const {
  tool({"umount", path_});
  tool({"blockdev", "--flushbufs", device()});
}

}  // namespace morvane::test
