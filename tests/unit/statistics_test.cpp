#include "core/stats/statistics.h"

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

using testing::MatchesRegex;

class StatisticsFile : public testing::Test {
 protected:
  Statistics load() { return must(Statistics::load(system, folder.path())); }

  TestSystem system;
  TempFolder folder;
  std::string path = folder / "statistics.json";
};

TEST_F(StatisticsFile, IsWrittenBackInItsOneLayout) {
  put_file(path,
           R"(["any id", {"b": [9, 9, 9], "b": {"safest": 3, "x": 0, "safer": 2, "fast": 18446744073709551615}}])");
  load();
  EXPECT_EQ(get_file(path), R"({
  "installId": "any id",
  "days": {
    "b": {
      "fast": 18446744073709551615,
      "safer": 2,
      "safest": 3
    }
  },
  "unsynced": {},
  "lastSyncUtc": null
})");
}

TEST_F(StatisticsFile, StartsAfreshWhenMissingOrDamagedAndThenKeepsItsId) {
  std::set<std::string> ids{load().store().install_id};
  EXPECT_TRUE(ids.contains(load().store().install_id));
  for (const char* damaged : {"", R"({"days":{}})", R"(["id"])", R"(["id",{},null])", R"(["id",{"d":[1,2]}])",
                              R"(["id",{"d":[1,2,-3]}])", R"(["id",{},{},null,0])"}) {
    put_file(path, damaged);
    load();
    const std::string id = must(read_record<StatsStore>(get_file(path))).install_id;
    ASSERT_THAT(id, MatchesRegex("........-....-4...-....-............")) << damaged;
    EXPECT_TRUE(std::string_view("89ab").contains(id[19])) << id;
    EXPECT_TRUE(ids.insert(id).second) << damaged;
  }
}

TEST_F(StatisticsFile, CountsByDayAndMethodAndTakesOffOnlyWhatWasSent) {
  put_file(path, R"(["id", {"2020-01-01": [1, 0, 0]}, {"2020-01-01": [1, 0, 0]}])");
  Statistics statistics = load();
  statistics.record_cleaning(CleanMethod::Safer, 0);
  EXPECT_EQ(statistics.store().days.size(), 1);
  statistics.record_cleaning(CleanMethod::Fast, 100);
  DayMap sent = statistics.store().unsynced;
  sent["2020-01-01"].safest = 7;
  sent["never counted"].fast = 7;
  statistics.record_cleaning(CleanMethod::Safest, 30);
  statistics.record_upload(sent);

  const StatsStore saved = load().store();
  EXPECT_EQ(write_record(summarize(saved)), R"({"today":{"fast":100,"safer":0,"safest":30},)"
                                            R"("total":{"fast":101,"safer":0,"safest":30},"daysUsed":2})");
  EXPECT_EQ(saved.unsynced, (DayMap{{today_utc_key(), {0, 0, 30}}}));
  EXPECT_THAT(saved.last_sync_utc.value(), MatchesRegex(today_utc_key() + "T..:..:..Z"));
}

TEST_F(StatisticsFile, StaysWholeWhenASaveFailsAndCatchesUpWithTheNext) {
  Statistics statistics = load();
  const std::string before = get_file(path);
  for (const auto failing : {Operation::Kind::CreateFile, Operation::Kind::WriteFile, Operation::Kind::FlushFile}) {
    system.intercept = [&](const Operation& next) -> Result<std::size_t> {
      EXPECT_EQ(get_file(path), before);
      if (next.kind == failing && (failing != Operation::Kind::WriteFile || next.offset > 0)) return fail("Full");
      return std::min<std::size_t>(next.length, 100);
    };
    statistics.record_cleaning(CleanMethod::Fast, 1);
    EXPECT_EQ(get_file(path), before);
  }
  system.intercept = [](const Operation&) { return fail("Full"); };
  EXPECT_EQ(failure_of(Statistics::load(system, folder.path())), "Full");

  system.intercept = TestSystem().intercept;
  statistics.record_cleaning(CleanMethod::Fast, 1);
  EXPECT_EQ(summarize(load().store()).total.fast, 4);
}

}  // namespace
}  // namespace morvane::test
