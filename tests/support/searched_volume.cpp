/*
 * Runs the search for deleted files on a made volume, with read errors on request, and makes the
 * directory slots for it to find.
 */
#include "support/searched_volume.h"

namespace morvane::test {

void SearchedVolume::spoil(Cluster cluster) {
  // There is one `intercept`, so a second call replaces the first cluster instead of adding to it.
  system.intercept = [bad = layout.offset_of(cluster)](const Operation& next) -> Result<std::size_t> {
    if (next.kind == Operation::Kind::Read && next.offset <= bad && bad < next.offset + next.length) {
      return fail("bad sector");
    }
    return next.length;
  };
}

DiskResult<FindResult> SearchedVolume::search() {
  system.images[kDevice] = image;
  reports.clear();
  return find_deleted_files(system, kDevice, previews.path(), cancel,
                            [&](const FindProgress& progress) { reports.push_back(progress); });
}

std::string deleted_slot(std::string_view name, Cluster first, std::uint64_t size) {
  const std::size_t dot = name.find('.');
  // Deleting overwrites the first letter with 0xE5: "photo.jpg" becomes that byte, "hoto" padded
  // to 7 and "jpg". The name needs a dot, with at most 8 characters before it and 3 after.
  return fat_slot(fmt::format("\xE5{:7}{:3}", name.substr(1, dot - 1), name.substr(dot + 1)), 0, first,
                  static_cast<std::uint32_t>(size));
}

}  // namespace morvane::test
