/*
 * Times work by its quickest run, and prints ratios beside their targets. Both public report
 * functions make the comparison themselves and hand the verdict to one shared printer.
 */
#include "measure.h"

#include "core/progress.h"
#include "rig/tools.h"

namespace morvane::test {
namespace {

void report(std::string_view name, double ratio, std::string_view bound, double target, bool met) {
  fmt::print("{}: ratio {:.2f} (target {} {}) {}\n", name, ratio, bound, target, met ? "ok" : "MISSED");
  // An expectation, not an assertion, so a benchmark goes on to its remaining figures after a
  // miss.
  EXPECT_TRUE(met) << name;
}

}  // namespace

double best_seconds(const std::function<void()>& work, int runs) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < runs; ++i) {
    const Instant start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, seconds_between(start, std::chrono::steady_clock::now()));
  }
  return best;
}

double plain_read_seconds(const std::string& path, std::uint64_t offset, std::uint64_t length) {
  return best_seconds([&] {
    // The suffix B makes dd take both numbers as bytes, so neither has to be a multiple of the 4
    // MiB block.
    tool({"dd", "if=" + path, "of=/dev/null", "bs=4M", fmt::format("skip={}B", offset),
          fmt::format("count={}B", length)});
  });
}

void report_at_most(std::string_view name, double ratio, double target) {
  report(name, ratio, "at most", target, ratio <= target);
}

void report_at_least(std::string_view name, double ratio, double target) {
  report(name, ratio, "at least", target, ratio >= target);
}

}  // namespace morvane::test
