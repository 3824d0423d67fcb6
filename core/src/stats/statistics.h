#pragma once

#include "core/stats/stats_store.h"
#include "platform/system.h"

namespace morvane {

/// The statistics in memory, kept in step with "statistics.json". A save that fails later on is made up for by the
/// next one.
class Statistics {
 public:
  /// Reads the file in `folder`, or starts afresh when it is missing or damaged, and writes it back. A file that
  /// cannot be read just now is left alone, and this run counts in memory only.
  static Result<Statistics> load(platform::System& system, const std::string& folder);

  [[nodiscard]] const StatsStore& store() const { return store_; }

  /// Counts the bytes of one cleaning, unless they are 0.
  void record_cleaning(CleanMethod method, std::uint64_t bytes);
  /// Notes that the server has accepted `sent`.
  void record_upload(const DayMap& sent);

 private:
  Statistics(platform::System& system, std::optional<std::string> folder, StatsStore store)
      : system_(&system), folder_(std::move(folder)), store_(std::move(store)) {}

  Result<> save_stats_store() const;

  platform::System* system_;
  /// Nothing when the file must not be overwritten.
  std::optional<std::string> folder_;
  StatsStore store_;
};

}  // namespace morvane
