/*
 * Times a full scan of an exFAT image whose free space is filled in turn with zeros, noise and
 * text, against a dd read of the same 2 GiB.
 */
#include "core/scan/scan.h"
#include "measure.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

TEST_F(Bench, FullScan) {
  const Image image(2 * kGiB + 8 * kMiB, {"mkfs.exfat", "-c", "4K"});
  platform::System system;
  const VolumeGeometry volume = must(open_volume(system, image.path()));
  // The first MiB of the data area is left alone, as mkfs.exfat puts its own structures at the
  // front.
  const std::uint64_t start = volume.data_offset + kMiB;
  std::string text;
  while (text.size() < 4 * kMiB) text += "A line of text, as a deleted document would hold it.\n";

  const TempFolder temp;
  const std::pair<const char*, std::string> contents[] = {
      {"zeros", std::string(4 * kMiB, '\0')}, {"data", noise(4 * kMiB)}, {"text", text}};
  for (const auto& [name, block] : contents) {
    put_file(temp / "block", block.substr(0, 4 * kMiB));
    // The shell gets the block as $0, the image as $1 and the byte offset as $2. Writing 512 times
    // 4 MiB makes 2 GiB, and notrunc keeps the image behind them.
    tool({"sh", "-c", R"(for i in $(seq 512); do cat "$0"; done | dd of="$1" bs=4M seek="$2"B conv=notrunc)",
          temp / "block", image.path(), std::to_string(start)});
    const double seconds = best_seconds([&] { must(scan_free_space(system, image.path(), true, false, [](auto) {})); });
    report_at_most(fmt::format("full scan of 2 GiB of {}, to a plain read", name),
                   seconds / plain_read_seconds(image.path(), start, 2 * kGiB), 1.5);
  }
}

}  // namespace
}  // namespace morvane::test
