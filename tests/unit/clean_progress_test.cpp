#include "core/wipe/clean_progress.h"

#include <gtest/gtest.h>

#include "support/results.h"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;
using enum CleanPhase;

class CleanProgressTest : public testing::Test {
 protected:
  /// The record that a call after `wait` sends, if any.
  std::optional<CleanProgress> after(std::chrono::milliseconds wait, std::uint64_t written, CleanPhase phase = Writing,
                                     std::uint64_t target = 100'000) {
    now_ += wait;
    meter_.emit_clean_progress(written, phase, target);
    return std::exchange(sent_, std::nullopt);
  }

  Instant now_;
  std::optional<CleanProgress> sent_;
  CleanProgressMeter meter_{3, [this](const CleanProgress& record) { sent_ = record; }, [this] { return now_; }};
};

TEST_F(CleanProgressTest, IsThrottledExceptForANewPhaseOrPass) {
  EXPECT_EQ(write_record(must(after(0ms, 0))),
            R"({"pass":1,"passes":3,"phase":"writing","passWritten":0,"passTarget":100000,"totalWritten":0,)"
            R"("percent":0.0,"elapsedSecs":0.0,"remainingSecs":null})");
  EXPECT_FALSE(after(249ms, 10));
  EXPECT_TRUE(after(1ms, 20));
  EXPECT_TRUE(after(1ms, 20, Syncing));
  EXPECT_TRUE(after(1ms, 30));
  meter_.begin_pass(2, 30);
  const CleanProgress second = must(after(1ms, 50'000));
  EXPECT_EQ(second.total_written, 50'030);
  EXPECT_DOUBLE_EQ(second.percent, 50);
  EXPECT_DOUBLE_EQ(must(after(1s, 200'000)).percent, 200.0 / 3);
  EXPECT_DOUBLE_EQ(must(after(1s, 0, Removing, 0)).percent, 200.0 / 3);
}

TEST_F(CleanProgressTest, EstimatesFromTheTimeSoFarAndThenFromTheLastTwoMinutes) {
  EXPECT_EQ(must(after(3s, 0)).remaining_secs, std::nullopt);
  EXPECT_EQ(must(after(1s, 200)).remaining_secs, std::nullopt);
  // A tenth of the whole in 12 s; the samples span only 9 s.
  EXPECT_NEAR(must(must(after(8s, 30'000)).remaining_secs), 108, 1e-6);
  EXPECT_NEAR(must(must(after(1s, 40'000)).remaining_secs), 260'000 / 4000.0, 1e-6);
  // The quick start has left the window.
  after(60s, 40'600);
  EXPECT_NEAR(must(must(after(60s, 41'200)).remaining_secs), 258'800 / 10.0, 1e-6);
  // Nothing was written within it.
  EXPECT_NEAR(must(must(after(120s, 41'200)).remaining_secs), 258'800 * 253.0 / 41'200, 1e-6);
}

}  // namespace
}  // namespace morvane::test
