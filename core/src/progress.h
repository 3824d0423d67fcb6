#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// What long operations share: how they are told to stop, and how often they say how far they are.

namespace morvane {

/// Set by any thread; an operation tests it between units of work.
using CancelFlag = std::atomic<bool>;

template <class Progress>
using ProgressSink = std::function<void(const Progress&)>;

using Instant = std::chrono::steady_clock::time_point;
/// Tells the monotonic time. A test passes one of its own.
using Clock = std::function<Instant()>;

/// Lets a progress report through at most every 250 ms; the first one at once.
class ProgressThrottle {
 public:
  explicit ProgressThrottle(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  /// Whether a report is due. When it is, the next interval begins.
  [[nodiscard]] bool due() {
    const Instant now = clock_();
    if (last_report_ && now - *last_report_ < kInterval) return false;
    last_report_ = now;
    return true;
  }

  /// Begins an interval as if a report had just been made.
  void restart() { last_report_ = clock_(); }
  /// Lets the next report through at once.
  void reset() { last_report_.reset(); }

 private:
  static constexpr std::chrono::milliseconds kInterval{250};

  Clock clock_;
  std::optional<Instant> last_report_;
};

[[nodiscard]] inline double seconds_between(Instant start, Instant end) {
  return std::chrono::duration<double>(end - start).count();
}

/// `done` as a percentage of `total`, which is not 0; at most 100.
[[nodiscard]] inline double percent_of(std::uint64_t done, std::uint64_t total) {
  return std::min(static_cast<double>(done) / static_cast<double>(total) * 100, 100.0);
}

}  // namespace morvane
