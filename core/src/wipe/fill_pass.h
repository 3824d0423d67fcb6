#pragma once

#include "core/wipe/clean_progress.h"
#include "core/wipe/fill_locations.h"
#include "core/wipe/held_volume.h"

namespace morvane {

inline constexpr std::size_t kFillBufferSize = 8 * kMiB;

/// What all passes of one fill work with.
struct FillSite {
  platform::System& system;
  const HeldVolume& volume;
  const FillLocation& location;
  /// That of `location`.
  const platform::Folder& folder;
  const CancelFlag& cancel;
  CleanProgressMeter& progress;
};

struct PassOutcome {
  std::uint64_t written = 0;
  /// What was still free when the pass could write no more.
  std::uint64_t left = 0;
  bool cancelled = false;
};

/// Fills the volume once with files of `pattern`, which is `kFillBufferSize` long. The files are deleted again
/// however the pass ends.
Result<PassOutcome> run_fill_pass(const FillSite& site, ByteView pattern);

}  // namespace morvane
