#include "measure.h"
#include "rig/display.h"

namespace morvane::test {
namespace {

/// From the start of `program` until the place of the chart, which the first disk list brings, is drawn in colour.
double seconds_until_drawn(const std::string& program) {
  constexpr std::int16_t kChartX = 500;
  constexpr std::int16_t kChartY = 140;
  const Display display;
  std::optional<Child> child;
  return best_seconds(
      [&] {
        child.emplace(Words{"env", display.variable(), program});
        display.await_colour(kChartX, kChartY);
      },
      1);
}

TEST_F(Bench, StartToFirstDiskList) {
  constexpr int kRuns = 9;
  std::vector<double> ours;
  std::vector<double> bare;
  // In turns, so that both meet the same machine.
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(seconds_until_drawn(built("morvane")));
    bare.push_back(seconds_until_drawn(built("bench/bare_window")));
  }
  fmt::print("start: {:.3f} s, a bare window: {:.3f} s\n", std::ranges::min(ours), std::ranges::min(bare));
  report_at_most("start to the first disk list / a bare window", std::ranges::min(ours) / std::ranges::min(bare), 1.3);
}

}  // namespace
}  // namespace morvane::test
