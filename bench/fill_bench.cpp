/*
 * Compares cleaning jobs, run through the headless app on loop-mounted volumes, with dd writing
 * nearly the same amount to the same volume. The best of five rounds counts for either side. The
 * peak memory of the app process is then set against its idle figure, taken after the first disk
 * list.
 */
#include "measure.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

/// A figure of /proc/<id>/status, in MiB.
double memory_of(const Child& process, const std::string& key) {
  // In a line such as "VmRSS:   5120 kB", stod skips the blanks and stops at the unit, so the
  // result is 5120 / 1024 = 5.
  return std::stod(tool({"sed", "-n", "s/^" + key + "://p", fmt::format("/proc/{}/status", process.id())})) / 1024;
}

TEST_F(Bench, Fill) {
  const std::tuple<std::string, Words, std::uint64_t> volumes[] = {
      {"ext4", {"mkfs.ext4", "-q", "-m", "0"}, 1200 * kMiB}, {"exfat-fuse", {"mkfs.exfat"}, 400 * kMiB}};
  for (const auto& [type, mkfs, size] : volumes) {
    const Image image(size, mkfs);
    const LoopMount disk(image, type);
    RemoteApp app({built("tests/headless")});
    must(app.call("list_disks"));
    const double idle = memory_of(app.process(), "VmRSS");

    double fill_speed = 0;
    double dd_speed = 0;
    // In turns, so that both meet the same load on the machine.
    for (int round = 0; round < 5; ++round) {
      const Json end = must(app.run_job("clean", "start_cleaning", {{"mount", disk.path()}, {"method", "fast"}}));
      const auto bytes = member<std::uint64_t>(end, "cleanedBytes");
      fill_speed = std::max(fill_speed, static_cast<double>(bytes) / member<double>(end, "elapsedSecs"));

      // One block less than was cleaned, to leave dd some room: 1,000 MiB give 125 - 1 = 124
      // blocks. The subtraction is unsigned, so at least 8 MiB must have been cleaned.
      const std::uint64_t blocks = bytes / (8 * kMiB) - 1;
      const auto write_and_remove = [&] {
        tool({"dd", "if=/dev/zero", "of=" + disk / "plain", "bs=8M", "oflag=dsync", fmt::format("count={}", blocks)});
        tool({"rm", disk / "plain"});
      };
      dd_speed = std::max(dd_speed, static_cast<double>(blocks * 8 * kMiB) / best_seconds(write_and_remove, 1));
    }
    report_at_least(fmt::format("throughput of the fill on {}, to dd", type), fill_speed / dd_speed, 0.9);
    report_at_most(fmt::format("memory of the fill on {} above the idle process, to 32 MiB", type),
                   (memory_of(app.process(), "VmHWM") - idle) / 32, 1);
  }
}

}  // namespace
}  // namespace morvane::test
