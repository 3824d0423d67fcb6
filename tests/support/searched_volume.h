#pragma once

#include "core/recover/search.h"
#include "support/files.h"
#include "support/made_volume.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {

/// A made volume, with all that it takes to search it.
struct SearchedVolume : MadeVolume {
  using MadeVolume::MadeVolume;

  static constexpr const char* kDevice = "volume";

  /// Writes the slots of the root directory, after those that it has from the start.
  void put_root(std::string_view slots) {
    put_text(image, root_offset() + (layout.type == FsType::ExFat ? 32 : 0), slots);
  }

  /// Makes every read that touches `cluster` fail with "bad sector".
  void spoil(Cluster cluster);

  /// Both take `image` as it is now.
  DiskResult<FindResult> search();
  std::vector<DeletedFile> found() { return must(search()).files; }

  TestSystem system;
  TempFolder previews;
  CancelFlag cancel = false;
  std::vector<FindProgress> reports;
};

/// The slot of a deleted FAT file; it is found under `name` with "_" for its first letter.
[[nodiscard]] std::string deleted_slot(std::string_view name, Cluster first, std::uint64_t size);

}  // namespace morvane::test
