#pragma once

#include <deque>

#include "base/record.h"
#include "core/progress.h"

namespace morvane {

enum class CleanPhase { Writing, Syncing, Removing };

constexpr auto enum_texts(CleanPhase /*unused*/) {
  return std::array{"writing", "syncing", "removing"};
}

struct CleanProgress {
  /// Counted from 1.
  std::uint32_t pass = 0;
  std::uint32_t passes = 0;
  CleanPhase phase = CleanPhase::Writing;
  std::uint64_t pass_written = 0;
  std::uint64_t pass_target = 0;
  std::uint64_t total_written = 0;
  /// Of the whole cleaning.
  double percent = 0;
  double elapsed_secs = 0;
  std::optional<double> remaining_secs;

  static constexpr auto fields() {
    return std::tuple{field("pass", &CleanProgress::pass),
                      field("passes", &CleanProgress::passes),
                      field("phase", &CleanProgress::phase),
                      field("passWritten", &CleanProgress::pass_written),
                      field("passTarget", &CleanProgress::pass_target),
                      field("totalWritten", &CleanProgress::total_written),
                      field("percent", &CleanProgress::percent),
                      field("elapsedSecs", &CleanProgress::elapsed_secs),
                      field("remainingSecs", &CleanProgress::remaining_secs)};
  }
};

/// Tells how far the passes of one cleaning are and how long they will still take. Its time starts when it is made.
class CleanProgressMeter {
 public:
  CleanProgressMeter(std::uint32_t passes, ProgressSink<CleanProgress> report,
                     Clock clock = std::chrono::steady_clock::now);

  /// `written_before` are the bytes of all earlier passes.
  void begin_pass(std::uint32_t pass, std::uint64_t written_before);

  /// Reports at most every 250 ms, but at once for a new pass or phase.
  void emit_clean_progress(std::uint64_t pass_written, CleanPhase phase, std::uint64_t pass_target);

  [[nodiscard]] double elapsed_secs() const { return seconds_between(start_, clock_()); }

 private:
  struct Sample {
    Instant time;
    std::uint64_t total_written;
  };

  /// Takes in `latest` and gives the bytes per second of about the last two minutes, once they can be told.
  std::optional<double> measure_speed(Sample latest);

  std::uint32_t passes_;
  ProgressSink<CleanProgress> report_;
  Clock clock_;
  Instant start_;
  ProgressThrottle throttle_;
  std::uint32_t pass_ = 1;
  std::uint64_t written_before_ = 0;
  CleanPhase last_phase_ = CleanPhase::Writing;
  std::deque<Sample> window_;
};

}  // namespace morvane
