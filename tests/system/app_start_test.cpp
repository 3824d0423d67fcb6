/*
 * Starts the program on what went wrong earlier: statistics that cannot be read, and a disk full
 * of a leftover fill file.
 */
#include <gmock/gmock.h>

#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

using AppStart = SandboxTest;

TEST_F(AppStart, LeavesStatisticsAloneThatCannotBeReadJustNow) {
  const PlainUser user;
  const std::string file = user.data_folder() + "/statistics.json";
  // Each call is a new process, so the total comes from the file, not from memory.
  const auto total_at_a_start = [&] {
    RemoteApp app(user.headless());
    return member<DayStats>(must(app.call("get_stats")), "total").safer;
  };
  EXPECT_EQ(total_at_a_start(), 0);
  put_file(file, R"(["id", {"2020-01-01": [0, 7, 0]}])");

  tool({"chmod", "000", file});
  EXPECT_EQ(total_at_a_start(), 0);
  tool({"chmod", "600", file});
  // The 7 shows that the start without access did not overwrite the file.
  EXPECT_EQ(total_at_a_start(), 7);
}

TEST_F(AppStart, SucceedsOnADiskThatAnInterruptedCleaningLeftFull) {
  const Image image(FsType::ExFat);
  const LoopMount disk(image);
  // Without a count, dd writes until the disk is full.
  run({"dd", "if=/dev/zero", "bs=4k", "of=" + disk / ".Morvaning.x000"});
  ASSERT_NE(run({"mkdir", disk / "data"}).exit_code, 0);

  platform::System system;
  must(setup_app(system, disk / "data"));
  EXPECT_THAT(names_in(disk.path()), testing::ElementsAre("data"));
}

}  // namespace
}  // namespace morvane::test
