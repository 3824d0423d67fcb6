#include "core/stats/stats_store.h"

#include <fmt/chrono.h>

#include <ctime>

namespace morvane {
namespace {

/// In the order of `CleanMethod`.
constexpr std::uint64_t DayStats::* kCounters[] = {&DayStats::fast, &DayStats::safer, &DayStats::safest};

std::tm utc_now() {
  return fmt::gmtime(std::time(nullptr));
}

}  // namespace

std::string today_utc_key() {
  return fmt::format("{:%Y-%m-%d}", utc_now());
}

DayStats sum_day_stats(const DayMap& days) {
  DayStats sum;
  for (const auto& [key, day] : days) {
    for (const auto counter : kCounters) sum.*counter += day.*counter;
  }
  return sum;
}

StatsSummary summarize(const StatsStore& store) {
  const auto today = store.days.find(today_utc_key());
  return {today == store.days.end() ? DayStats{} : today->second, sum_day_stats(store.days), store.days.size()};
}

void add_cleaned_bytes(StatsStore& store, CleanMethod method, std::uint64_t bytes) {
  const std::string today = today_utc_key();
  const auto counter = kCounters[std::to_underlying(method)];
  store.days[today].*counter += bytes;
  store.unsynced[today].*counter += bytes;
}

void mark_days_synced(StatsStore& store, const DayMap& sent) {
  for (const auto& [key, sent_day] : sent) {
    DayStats& day = store.unsynced[key];
    for (const auto counter : kCounters) day.*counter -= std::min(day.*counter, sent_day.*counter);
    if (day == DayStats{}) store.unsynced.erase(key);
  }
  store.last_sync_utc = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", utc_now());
}

}  // namespace morvane
