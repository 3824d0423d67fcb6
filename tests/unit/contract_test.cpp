#include <gmock/gmock.h>

#include "app/commands/command_table.h"
#include "support/app_client.h"
#include "support/busy_slot.h"
#include "support/made_volume.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

/// The commands as the page sees them, on disks that exist only in name: "stick" (FAT), "archive" (NTFS), "system"
/// (the startup disk) and "odd", whose device cannot be determined.
class Contract : public testing::Test {
 protected:
  class Disks : public TestSystem {
   public:
    Disks() {
      startup_mount = "system";
      disks = {{.file_system = "FAT32", .mount_point = "stick", .total_bytes = kMiB},
               {.file_system = "FAT32", .mount_point = "odd", .total_bytes = kMiB},
               {.file_system = "NTFS", .mount_point = "archive", .total_bytes = kMiB},
               {.file_system = "NTFS", .mount_point = "system", .total_bytes = kMiB}};
      images[device_of("stick")] = MadeVolume(FsType::Fat12, 100).image;
    }

    std::optional<std::string> device_path(const std::string& mount_point) override {
      return mount_point == "odd" ? std::nullopt : TestSystem::device_path(mount_point);
    }
  };

  Result<Json> call(std::string_view command, std::string_view arguments = "{}") {
    return app.await_answer(app.begin_call(command, must(Json::parse(arguments))));
  }

  std::string recovery_from(std::string_view mount) {
    return Json(Json::Object{{"mount", mount}, {"ids", Json::Array{1}}, {"dest", dest.path()}}).dump();
  }

  Disks system;
  TempFolder dest;
  LocalApp app{system};
};

TEST_F(Contract, ANameMustMatchWhole) {
  for (const char* name : {"", "App_info", "app_info ", "app", "plugin:dialog|open"}) {
    EXPECT_EQ(failure_of(call(name)), "(not handled)") << name;
  }
  EXPECT_EQ(failure_of(call("open_privacy_settings", R"({"unknown":1})")), "Not available on this platform.");
}

TEST_F(Contract, TheFirstArgumentThatIsMissingOrMistypedEndsTheCall) {
  // Every argument in its order, with a value that reads and one that does not.
  using Argument = std::array<std::string_view, 3>;
  constexpr Argument kMount{"mount", R"("gone")", "null"};
  const std::pair<std::string_view, std::vector<Argument>> commands[] = {
      {"system_folders", {kMount}},
      {"open_folder", {{"path", R"("gone")", "5"}}},
      {"scan_disk", {kMount, {"full", "true", R"("true")"}}},
      {"find_deleted", {kMount}},
      {"recover_files", {kMount, {"ids", "[4294967295]", "[1,4294967296]"}, {"dest", R"("x")", "[]"}}},
      {"start_cleaning", {kMount, {"method", R"("safest")", R"("Fast")"}, {"remove", "null", "[1]"}}},
      {"format_options", {kMount}},
      {"count_dot_files", {kMount}},
      {"clean_dot_files", {kMount}},
      {"format_disk", {kMount, {"fs", R"("ntfs")", "false"}, {"name", R"("")", "{}"}}},
  };
  for (const auto& [command, arguments] : commands) {
    std::string before = R"({"ignored":0)";
    for (const auto& [key, good, bad] : arguments) {
      const std::string refusal = fmt::format("invalid args `{}` for command `{}`: ", key, command);
      EXPECT_EQ(failure_of(call(command, before + "}")),
                key == "remove" ? "Disk gone is no longer available."
                                : fmt::format("{}command {} missing required key {}", refusal, command, key));
      EXPECT_THAT(failure_of(call(command, fmt::format(R"({},"{}":{}}})", before, key, bad))),
                  testing::AllOf(testing::StartsWith(refusal), testing::HasSubstr("expected")));
      before += fmt::format(R"(,"{}":{})", key, good);
    }
    EXPECT_THAT(failure_of(call(command, before + "}")), testing::Not(testing::StartsWith("invalid args")));
  }
  EXPECT_THAT(failure_of(call("start_cleaning", R"({"mount":"","method":"slow"})")),
              testing::EndsWith("unknown variant `slow`, expected one of `fast`, `safer`, `safest`"));
  EXPECT_THAT(failure_of(call("find_deleted", "[1,2]")), testing::EndsWith("but the IPC call used a bytes payload"));
}

TEST_F(Contract, EveryBusyRuleHoldsInItsOrder) {
  constexpr const char* kEither = "Wait until cleaning or the scan has finished.";
  constexpr const char* kCleaning = "Wait until cleaning has finished.";
  constexpr const char* kScan = "Wait until the scan has finished.";
  constexpr const char* kSearch = "A scan or search is already running.";
  constexpr const char* kGone = "Disk gone is no longer available.";
  constexpr const char* kNoDevice = "The device of odd could not be determined.";
  constexpr const char* kNoFind =
      "Finding deleted files currently works for FAT and exFAT disks (USB sticks and memory cards).";
  constexpr const char* kSearchAgain = "Search for deleted files on this disk again.";
  struct Rule {
    std::string_view command;
    std::string arguments;
    /// While a cleaning runs, while a scan runs, and while both do.
    std::array<const char*, 3> refusals;
  };
  const auto always = [](const char* refusal) { return std::array{refusal, refusal, refusal}; };
  const Rule rules[] = {
      {"start_cleaning", R"({"mount":"stick","method":"fast"})", {"Cleaning is already running.", kScan, kScan}},
      {"start_cleaning", R"({"mount":"gone","method":"fast"})", always(kGone)},
      {"scan_disk", R"({"mount":"stick","full":true})", {kCleaning, "A scan is already running.", kCleaning}},
      {"scan_disk", R"({"mount":"gone","full":true})", always(kGone)},
      {"scan_disk", R"({"mount":"archive","full":true})", always(kUnsupportedVolume)},
      {"scan_disk", R"({"mount":"odd","full":true})", always(kNoDevice)},
      {"find_deleted", R"({"mount":"stick"})", {kCleaning, kSearch, kCleaning}},
      {"find_deleted", R"({"mount":"gone"})", always(kGone)},
      {"find_deleted", R"({"mount":"archive"})", always(kNoFind)},
      {"find_deleted", R"({"mount":"odd"})", always(kNoDevice)},
      // After the refusals above, so this also shows that they left the last search alone.
      {"recover_files", recovery_from("stick"), {kCleaning, kSearch, kCleaning}},
      {"recover_files", recovery_from("gone"), always(kGone)},
      {"recover_files", recovery_from("archive"), always(kSearchAgain)},
      {"clean_dot_files", R"({"mount":"system"})", always(kEither)},
      {"format_disk", R"({"mount":"gone","fs":"","name":""})", always(kEither)},
      {"install_update", "{}", always(kEither)},
  };

  AppState& state = app.state();
  *state.last_search.lock() = FoundFiles{.mount = "stick"};
  for (const std::size_t busy : {0, 1, 2}) {
    const bool cleaning = busy != 1;
    std::optional<BusySlot> cleaning_job;
    std::optional<BusySlot> scan_job;
    if (cleaning) cleaning_job.emplace(state.cleaning_slot);
    if (busy != 0) scan_job.emplace(state.scan_slot);
    for (const auto& [command, arguments, refusals] : rules) {
      EXPECT_EQ(failure_of(call(command, arguments)), refusals[busy]) << command << arguments << " in state " << busy;
    }
    EXPECT_EQ(member<bool>(must(call("app_info")), "cleaning"), cleaning);

    must(call("cancel_scan"));
    state.scan_slot.wait();
    EXPECT_EQ(cleaning_running(state), cleaning) << "each cancel reaches only its own job";
    must(call("cancel_cleaning"));
    state.cleaning_slot.wait();
  }
  EXPECT_THAT(names_in(dest.path()), testing::IsEmpty());
}

TEST_F(Contract, ACancelWithoutAJobDoesNotStopTheNextOne) {
  must(call("cancel_scan"));
  const Json finished = must(app.run_job("scan", "scan_disk", {{"mount", "stick"}, {"full", false}}));
  EXPECT_FALSE(member<bool>(member(finished, "result"), "cancelled"));
}

TEST(JobSlot, ACancelWhileTheJobIsPreparedReachesIt) {
  JobSlot slot;
  std::atomic<bool> cancelled = false;
  must(slot.start("busy", [&]() -> Result<JobSlot::Body> {
    slot.cancel();
    return [&](const CancelFlag& cancel) { cancelled = cancel.load(); };
  }));
  slot.wait();
  EXPECT_TRUE(cancelled);
}

TEST_F(Contract, AJobThatRunsOutOfMemoryStillEndsWithItsEvent) {
  system.intercept = [](const Operation&) -> Result<std::size_t> { throw std::bad_alloc(); };
  EXPECT_EQ(failure_of(app.run_job("scan", "scan_disk", {{"mount", "stick"}, {"full", false}})),
            "The work ended unexpectedly: std::bad_alloc");
}

TEST_F(Contract, AnAnswerComesBeforeTheEventsOfItsJobHoweverSlowItIs) {
  system.images.at(TestSystem::device_of("stick")).clear();
  Guarded<std::vector<std::string>> sent;
  {
    HeadlessApp slow(system, dest.path(), [&](const std::string& message) {
      if (message.starts_with(R"({"id")")) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      sent.lock()->push_back(message);
    });
    slow.post(R"({"id":1,"command":"scan_disk","arguments":{"mount":"stick","full":true}})");
  }
  EXPECT_THAT(*sent.lock(), testing::ElementsAre(
                                R"({"id":1,"value":null})",
                                R"({"event":"scan-failed","payload":"Error while scanning: unexpected end of file"})"));
}

/// Also the workload of the TSan build.
TEST_F(Contract, StartsCancelsAndTheExitRaceWithoutLosingAJobsLastEvent) {
  const std::pair<std::string_view, std::string_view> starts[] = {
      {"scan_disk", R"({"mount":"stick","full":true})"},
      {"find_deleted", R"({"mount":"stick"})"},
      {"start_cleaning", R"({"mount":"stick","method":"fast"})"}};

  std::atomic<std::size_t> started = 0;
  std::atomic<bool> exited = false;
  std::jthread window([&] {
    wait_until("enough jobs had run", [&] {
      app.state().scan_slot.cancel();
      app.state().cleaning_slot.cancel();
      return started >= 60;
    });
    stop_jobs(app.state());
    exited = true;
  });
  for (std::size_t turn = 0; !exited; ++turn) {
    const auto& [command, arguments] = starts[turn % std::size(starts)];
    if (call(command, arguments)) ++started;
    must(call(turn % 2 == 0 ? "get_stats" : "cancel_scan"));
  }

  for (const auto& [command, arguments] : starts)
    EXPECT_EQ(failure_of(call(command, arguments)), "Morvane is closing.");
  std::size_t ended = 0;
  for (const char* job : {"scan", "find", "clean"}) {
    ended += app.events(fmt::format("{}-finished", job)).size() + app.events(fmt::format("{}-failed", job)).size();
  }
  EXPECT_EQ(ended, started);
}

}  // namespace
}  // namespace morvane::test
