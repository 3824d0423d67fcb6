#include "core/wipe/fill.h"

#include "base/scope_exit.h"
#include "core/wipe/fill_pass.h"
#include "core/wipe/leftovers.h"

namespace morvane {
namespace {

/// The folder of `location`, when it takes a file and that file lies on the volume.
Result<platform::Folder> try_location(platform::System& system, const FillLocation& location,
                                      const std::string& mount) {
  if (location.is_private) {
    TRY(platform::create_folders(location.folder));
    // A link or a mount on the way down from the user's folder would have us fill the wrong disk.
    if (!system.same_volume(location.folder, mount)) return fail("{} lies on another disk.", location.folder);
  }
  platform::Folder folder = TRY(open_location(location));
  const std::string probe = fmt::format("{}probe", location.prefix);
  TRY(system.create_file(folder, probe, platform::CreateMode::Fill));
  std::ignore = folder.remove_file(probe);
  return folder;
}

Result<FillOutcome> run_passes(const FillSite& site, std::uint32_t passes) {
  FillOutcome outcome;
  Bytes pattern;
  for (std::uint32_t number = 1; number <= passes && !outcome.cancelled; ++number) {
    pattern.assign(kFillBufferSize, number % 2 == 1 ? 0x00 : 0xFF);
    site.progress.begin_pass(number, outcome.total_written);
    const PassOutcome pass = TRY(run_fill_pass(site, pattern));
    outcome.total_written += pass.written;
    outcome.cancelled = pass.cancelled;
    if (!pass.cancelled) {
      outcome.passes_completed = number;
      outcome.cleaned_bytes = std::max(outcome.cleaned_bytes, pass.written);
      outcome.left_bytes = pass.left;
    }
  }
  outcome.elapsed_secs = site.progress.elapsed_secs();
  return outcome;
}

}  // namespace

Result<FillOutcome> fill_free_space(platform::System& system, const HeldVolume& volume, CleanMethod method,
                                    const CancelFlag& cancel, const ProgressSink<CleanProgress>& report) {
  TRY(volume.check_present());
  for (const FillLocation& location : fill_locations(system, volume.mount())) {
    // Stands first, so that the folder is closed by the time it is removed.
    const ScopeExit remove_leftovers([&] { remove_leftover_fill_files(location); });
    const Result<platform::Folder> folder = try_location(system, location, volume.mount());
    if (!folder) continue;
    CleanProgressMeter progress(pass_count(method), report);
    return run_passes({system, volume, location, *folder, cancel, progress}, pass_count(method));
  }
  return fail("No writable location found on volume {}. Administrator rights may be required.", volume.mount());
}

}  // namespace morvane
