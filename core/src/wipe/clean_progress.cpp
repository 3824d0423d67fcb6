#include "core/wipe/clean_progress.h"

namespace morvane {
namespace {

constexpr std::chrono::seconds kSpeedWindow{120};
constexpr std::chrono::seconds kShortestMeasurement{10};
/// Below this share of the whole, the time so far says nothing about the rest.
constexpr double kSmallestTellingShare = 0.001;

}  // namespace

CleanProgressMeter::CleanProgressMeter(std::uint32_t passes, ProgressSink<CleanProgress> report, Clock clock)
    : passes_(passes), report_(std::move(report)), clock_(std::move(clock)), start_(clock_()), throttle_(clock_) {}

void CleanProgressMeter::begin_pass(std::uint32_t pass, std::uint64_t written_before) {
  pass_ = pass;
  written_before_ = written_before;
  throttle_.reset();
}

void CleanProgressMeter::emit_clean_progress(std::uint64_t pass_written, CleanPhase phase, std::uint64_t pass_target) {
  if (std::exchange(last_phase_, phase) != phase) throttle_.reset();
  if (!throttle_.due()) return;

  const auto target = static_cast<double>(pass_target);
  const auto written = static_cast<double>(std::min(pass_written, pass_target));
  const double done = ((pass_target == 0 ? 1 : written / target) + pass_ - 1) / passes_;
  CleanProgress progress{.pass = pass_,
                         .passes = passes_,
                         .phase = phase,
                         .pass_written = pass_written,
                         .pass_target = pass_target,
                         .total_written = written_before_ + pass_written,
                         .percent = done * 100,
                         .elapsed_secs = elapsed_secs()};
  if (const std::optional<double> speed = measure_speed({clock_(), progress.total_written})) {
    progress.remaining_secs = (target * (passes_ - pass_) + (target - written)) / *speed;
  } else if (done > kSmallestTellingShare) {
    progress.remaining_secs = (1 - done) * progress.elapsed_secs / done;
  }
  report_(progress);
}

std::optional<double> CleanProgressMeter::measure_speed(Sample latest) {
  window_.push_back(latest);
  while (window_.size() > 2 && latest.time - window_[1].time >= kSpeedWindow) window_.pop_front();
  const Sample& oldest = window_.front();
  if (latest.total_written <= oldest.total_written || latest.time - oldest.time < kShortestMeasurement) {
    return std::nullopt;
  }
  return static_cast<double>(latest.total_written - oldest.total_written) / seconds_between(oldest.time, latest.time);
}

}  // namespace morvane
