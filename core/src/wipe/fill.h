#pragma once

#include "core/wipe/clean_method.h"
#include "core/wipe/clean_progress.h"
#include "core/wipe/held_volume.h"

namespace morvane {

struct FillOutcome {
  std::uint32_t passes_completed = 0;
  /// The most that one completed pass wrote.
  std::uint64_t cleaned_bytes = 0;
  /// What all passes wrote, a cancelled one too.
  std::uint64_t total_written = 0;
  bool cancelled = false;
  double elapsed_secs = 0;
  /// The free space that the last completed pass could not take.
  std::uint64_t left_bytes = 0;
};

/// Overwrites the free space of `volume` by filling it with files, once for each pass of `method`: with the byte 00
/// in odd passes and FF in even ones. No fill file stays, also not after a cancel or a failure.
Result<FillOutcome> fill_free_space(platform::System& system, const HeldVolume& volume, CleanMethod method,
                                    const CancelFlag& cancel, const ProgressSink<CleanProgress>& report);

}  // namespace morvane
