#pragma once

#include "base/record.h"
#include "core/wipe/clean_method.h"

namespace morvane {

/// The bytes cleaned on one day with each method.
struct DayStats {
  std::uint64_t fast = 0;
  std::uint64_t safer = 0;
  std::uint64_t safest = 0;

  bool operator==(const DayStats&) const = default;

  static constexpr auto fields() {
    return std::tuple{field("fast", &DayStats::fast), field("safer", &DayStats::safer),
                      field("safest", &DayStats::safest)};
  }
};

/// By the UTC date, written "2024-05-01".
using DayMap = std::map<std::string, DayStats>;

struct StatsStore {
  std::string install_id;
  DayMap days;
  /// The part of `days` that the server has not yet accepted.
  DayMap unsynced;
  std::optional<std::string> last_sync_utc;

  static constexpr auto fields() {
    return std::tuple{field("installId", &StatsStore::install_id), field("days", &StatsStore::days),
                      defaulted_field("unsynced", &StatsStore::unsynced),
                      defaulted_field("lastSyncUtc", &StatsStore::last_sync_utc)};
  }
};

struct StatsSummary {
  DayStats today;
  DayStats total;
  std::uint64_t days_used = 0;

  static constexpr auto fields() {
    return std::tuple{field("today", &StatsSummary::today), field("total", &StatsSummary::total),
                      field("daysUsed", &StatsSummary::days_used)};
  }
};

[[nodiscard]] std::string today_utc_key();
[[nodiscard]] DayStats sum_day_stats(const DayMap& days);
[[nodiscard]] StatsSummary summarize(const StatsStore& store);

/// Counts `bytes` for today, and as not yet sent.
void add_cleaned_bytes(StatsStore& store, CleanMethod method, std::uint64_t bytes);

/// Takes off `unsynced` only what was `sent`, so that bytes counted meanwhile go with the next upload.
void mark_days_synced(StatsStore& store, const DayMap& sent);

}  // namespace morvane
