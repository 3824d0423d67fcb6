/*
 * Times the count of "._" files on a loop-mounted ext4 image against find, and expects both to
 * arrive at the same number.
 */
#include "core/wipe/dot_files.h"
#include "measure.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

TEST_F(Bench, CountingDotFilesKeepsUpWithFind) {
  constexpr int kFolders = 2000;
  constexpr int kFilesInEach = 99;
  const Image image(512 * kMiB, {"mkfs.ext4", "-q", "-N", "220000"});
  const LoopMount disk(image, "ext4");
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int file = 0; file < kFilesInEach; ++file) {
      // Files 6 and 7 become IMG_0003.JPG and ._IMG_0003.JPG. File 98 has no partner, so a folder
      // holds 50 plain files and 49 "._" ones.
      put_file(disk / fmt::format("Album {}/{}IMG_{:04}.JPG", folder, file % 2 == 1 ? "._" : "", file / 2), "");
    }
  }

  DotFileCount found;
  std::string sizes;
  const double ours = best_seconds([&] { found = count_dot_files_worker(disk.path()); });
  const double find =
      best_seconds([&] { sizes = tool({"find", disk.path(), "-name", "._?*", "-type", "f", "-printf", "%s\n"}); });
  EXPECT_EQ(found.count, std::ranges::count(sizes, '\n'));
  report_at_most("Counting \"._\" files among 200,000 entries, against find", ours / find, 1.5);
}

}  // namespace
}  // namespace morvane::test
