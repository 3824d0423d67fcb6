/*
 * Builds one filled-in set of records that the fuzzing code shares. The seed writer stores each
 * element as a numbered JSON file, while the record reader uses only the element types, trying the
 * same input against each in turn.
 */
#pragma once

#include "app/helper/helper_mode.h"
#include "core/recover/recovery_records.h"
#include "core/scan/scan.h"
#include "core/stats/stats_store.h"
#include "core/wipe/scrub.h"
#include "core/wipe/system_folders.h"

namespace morvane::test {

/// One of each record that the program reads from a file, with something in each of its lists.
inline auto sample_records() {
  // Goes into both the find result and the recover job below; its two extents give that list more
  // than one element.
  const DeletedFile file{1,
                         "größe.jpg",
                         "/DCIM",
                         5000,
                         "Photo (JPEG)",
                         "2024-05-01 14:32",
                         -60,
                         FoundBy::Name,
                         Chance::Partial,
                         {{2, 1}, {9, 1}},
                         "p1.jpg"};
  const DayMap days{{"2024-05-01", {1, 2, 3}}};
  // Seeds are numbered from 1 in this order, so a record inserted in the middle renumbers the
  // files after it.
  return std::tuple{ScanProgress{1, 3, 33.3},
                    HelperOutput<ScanResult>{ScanResult{.file_starts = {{"PDF document", 2}}}},
                    FindProgress{FindPhase::Content, 1, 2, 50, 3},
                    HelperOutput<FindResult>{FindResult{.files = {file}}},
                    RecoverJob{{file}, R"(D:\Recovered)", std::array{1000U, 1000U}},
                    RecoverProgress{1, 2, 3, 4, 75},
                    HelperOutput<RecoverResult>{RecoverResult{.failed = {"a: b"}}, "It failed."},
                    HelperOutput<ScrubResult>{ScrubResult{1, 3}},
                    HelperOutput<RemoveResult>{RemoveResult{{"Trash"}, {"Index: busy"}, true}},
                    StatsStore{"id", days, days, "2024-05-01T14:32:00Z"}};
}

}  // namespace morvane::test
