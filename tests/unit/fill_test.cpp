#include "core/wipe/fill.h"

#include <gmock/gmock.h>

#include "core/wipe/fill_locations.h"
#include "support/pretend_disk.h"
#include "support/results.h"

namespace morvane::test {
namespace {

using Kind = Operation::Kind;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

const auto kFull = std::unexpected(Error{"no space", ErrorKind::DiskFull});

struct Fill {
  explicit Fill(std::uint64_t available) : disk(available) {}

  Result<FillOutcome> run(CleanMethod method = CleanMethod::Fast) {
    Result<FillOutcome> outcome = fill_free_space(disk, must(HeldVolume::hold(disk, disk.mount())), method, cancel,
                                                  [&](const CleanProgress& next) { progress.push_back(next); });
    EXPECT_THAT(names_in(disk.mount()), IsEmpty()) << "a fill file is left";
    return outcome;
  }

  PretendDisk disk;
  CancelFlag cancel = false;
  std::vector<CleanProgress> progress;
};

TEST(Fill, ThePassesAlternateBetweenZerosAndOnes) {
  const std::pair<CleanMethod, Bytes> cases[] = {{CleanMethod::Fast, {0x00}},
                                                 {CleanMethod::Safer, {0x00, 0xFF, 0x00}},
                                                 {CleanMethod::Safest, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}}};
  for (const auto& [method, expected] : cases) {
    Fill fill(9 * kMiB);
    Bytes patterns;
    fill.disk.intercept = [&](const Operation& next) {
      if (next.kind != Kind::WriteFile) return next.length;
      if (next.offset == 0) patterns.push_back(next.bytes[0]);
      EXPECT_EQ(as_text(next.bytes).compare(std::string(next.length, static_cast<char>(patterns.back()))), 0);
      return next.length;
    };
    const FillOutcome outcome = must(fill.run(method));
    EXPECT_EQ(patterns, expected);
    EXPECT_EQ(outcome.passes_completed, expected.size());
    EXPECT_EQ(outcome.cleaned_bytes, 9 * kMiB);
    EXPECT_EQ(outcome.total_written, 9 * kMiB * expected.size());
    EXPECT_EQ(fill.progress.back().total_written, outcome.total_written);
    EXPECT_EQ(fill.progress.back().percent, 100);
  }
}

TEST(Fill, StartsANewFileAtOneGiBAndFlushesEach) {
  Fill fill(2 * kGiB + 13 * kMiB);
  std::uint64_t size = 0;
  std::vector<std::pair<std::string, std::uint64_t>> flushed;
  fill.disk.intercept = [&](const Operation& next) {
    // A short write puts the later ones out of step with the limit.
    const std::size_t length = next.offset == 0 ? next.length / 2 : next.length;
    if (next.kind == Kind::WriteFile) size = next.offset + length;
    if (next.kind == Kind::FlushFile) flushed.emplace_back(next.name, size);
    return length;
  };
  EXPECT_EQ(must(fill.run()).cleaned_bytes, 2 * kGiB + 13 * kMiB);
  EXPECT_THAT(flushed, ElementsAre(Pair(".Morvaning.x000", kGiB), Pair(".Morvaning.x001", kGiB),
                                   Pair(".Morvaning.x002", 13 * kMiB)));

  std::vector<CleanPhase> phases;
  for (const CleanProgress& record : fill.progress) {
    if (phases.empty() || phases.back() != record.phase) phases.push_back(record.phase);
  }
  using enum CleanPhase;
  EXPECT_THAT(phases, ElementsAre(Writing, Syncing, Writing, Syncing, Writing, Syncing, Removing));
}

TEST(Fill, TakesAllThatAReluctantVolumeGivesAndTellsWhatIsLeft) {
  constexpr std::uint64_t kSpace = 256 * kKiB;
  using Answer = Result<std::size_t>;
  using Rule = std::function<Answer(const Operation&)>;
  const auto in_first_file = [](const Operation& next) { return next.name.ends_with("000"); };
  bool interrupted = false;
  const std::tuple<const char*, Rule, std::uint64_t> cases[] = {
      {"refuses large writes", [](auto& next) { return next.length > 8192 ? Answer(kFull) : next.length; }, 0},
      {"takes nothing of large writes", [](auto& next) { return next.length > 8192 ? 0 : next.length; }, 0},
      {"takes only sectors", [](auto& next) { return next.length > 512 ? Answer(kFull) : next.length; }, 0},
      {"is interrupted",
       [&](auto& next) -> Answer {
         if (next.length == 0 || std::exchange(interrupted, true)) return next.length;
         return std::unexpected(Error{"signal", ErrorKind::Interrupted});
       },
       0},
      {"is full at the flush", [](auto& next) { return next.kind == Kind::FlushFile ? Answer(kFull) : next.length; },
       0},
      {"refuses the first file", [&](auto& next) { return in_first_file(next) ? Answer(kFull) : next.length; }, 0},
      {"allows small files only",
       [](auto& next) { return next.offset + next.length > 16 * kKiB ? Answer(kFull) : next.length; },
       kSpace - 5 * 16 * kKiB},
      {"fails in the tail",
       [&](auto& next) -> Answer {
         if (next.length == 0) return 0;
         return in_first_file(next) ? kFull : fail("bad sector");
       },
       kSpace}};
  for (const auto& [what, rule, left] : cases) {
    SCOPED_TRACE(what);
    Fill fill(kSpace);
    fill.disk.intercept = rule;
    const FillOutcome outcome = must(fill.run());
    EXPECT_EQ(outcome.cleaned_bytes, kSpace - left);
    EXPECT_EQ(outcome.left_bytes, left);
  }
}

TEST(Fill, CountsReservedSpaceAsLeftButNotInTheTarget) {
  for (const std::uint64_t available : {std::uint64_t{0}, kMiB}) {
    Fill fill(available);
    fill.disk.reserved_bytes = 64 * kKiB;
    const FillOutcome outcome = must(fill.run(CleanMethod::Safer));
    EXPECT_EQ(outcome.passes_completed, 3);
    EXPECT_EQ(outcome.cleaned_bytes, available);
    EXPECT_EQ(outcome.left_bytes, 64 * kKiB);
    EXPECT_EQ(fill.progress.front().pass_target, std::max<std::uint64_t>(available, 1));
    EXPECT_EQ(fill.progress.back().pass_target, available);
  }
}

TEST(Fill, FillsAVolumeThatDoesNotTellItsSpace) {
  Fill fill(9 * kMiB + 4096);
  fill.disk.tells_its_space = false;
  EXPECT_EQ(must(fill.run()).cleaned_bytes, 9 * kMiB + 4096);
  EXPECT_EQ(fill.progress.front().pass_target, 9 * kMiB + 4096);
}

TEST(Fill, ACancelCountsOnlyTheCompletedPasses) {
  // Each pass takes three writes. Writes before the cancel, then passes completed and bytes written.
  const std::tuple<int, std::uint32_t, std::uint64_t> cases[] = {{0, 0, 0}, {2, 0, 16 * kMiB}, {4, 1, 28 * kMiB}};
  for (const auto& [writes, passes, written] : cases) {
    Fill fill(20 * kMiB);
    fill.disk.reserved_bytes = 4096;
    fill.cancel = writes == 0;
    fill.disk.intercept = [&, to_go = writes](const Operation& next) mutable {
      if (next.kind == Kind::WriteFile && --to_go == 0) fill.cancel = true;
      return next.length;
    };
    const FillOutcome outcome = must(fill.run(CleanMethod::Safer));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.passes_completed, passes);
    EXPECT_EQ(outcome.cleaned_bytes, passes * 20 * kMiB);
    EXPECT_EQ(outcome.left_bytes, passes * 4096);
    EXPECT_EQ(outcome.total_written, written);
    EXPECT_EQ(fill.progress.back().phase, CleanPhase::Removing);
    EXPECT_EQ(fill.progress.back().pass_target, 20 * kMiB);
  }
}

TEST(Fill, AFailedCreationWriteOrFlushIsTheFailure) {
  for (const Kind failing : {Kind::CreateFile, Kind::WriteFile, Kind::FlushFile}) {
    Fill fill(kGiB + kMiB);
    fill.disk.intercept = [&](const Operation& next) -> Result<std::size_t> {
      if (next.kind == failing && next.name.ends_with("001")) return fail("bad sector");
      return next.length;
    };
    EXPECT_EQ(failure_of(fill.run()), "Error while cleaning: bad sector");
  }
}

TEST(Fill, FailsWithoutAPlaceForItsFiles) {
  Fill fill(kMiB);
  fill.disk.intercept = [](const Operation&) -> Result<std::size_t> { return fail("read-only"); };
  EXPECT_EQ(failure_of(fill.run()),
            "No writable location found on volume " + fill.disk.mount() + ". Administrator rights may be required.");
}

TEST(Fill, FailsWhereThePatternTakesNoRoom) {
  Fill fill(20 * kMiB);
  fill.disk.compresses = true;
  EXPECT_THAT(failure_of(fill.run()), testing::StartsWith("Error while cleaning: The disk compresses"));
}

TEST(Fill, ADiskThatGoesAwayIsNoCompletedPassAndGetsNoFurtherFile) {
  // The first file is full and the second takes nothing, so that the third is one of the tail.
  for (const std::string_view gone_at : {"probe", "000", "002"}) {
    Fill fill(kGiB + 8192);
    fill.disk.intercept = [&](const Operation& next) {
      if (next.kind == Kind::CreateFile) {
        EXPECT_TRUE(fill.disk.mounted) << next.name;
        fill.disk.mounted = !next.name.ends_with(gone_at);
      }
      return next.name.ends_with("001") ? 0 : next.length;
    };
    EXPECT_EQ(failure_of(fill.run()), "Disk " + fill.disk.mount() + " is no longer available.") << gone_at;
  }
}

TEST(FillLocations, AreTheRootAndTheUsersFoldersOnThatVolume) {
  PretendDisk disk(0);
  const TempFolder elsewhere;
  const auto first_files = [&](const UserFolders& user) {
    std::vector<std::string> paths;
    for (const FillLocation& location : fill_locations(disk, disk.mount(), user)) {
      paths.push_back(platform::join_path(location.folder, fill_file_name(location, 0)).substr(disk.mount().size()));
      std::ranges::replace(paths.back(), '\\', '/');
    }
    return paths;
  };
  const std::string root = "/.Morvaning.x000";
  const std::string in_home = "/home/.cache/morvane/.Morvaning/Morvaning.x000";
  EXPECT_THAT(first_files({disk / "local", disk / "home", disk / "tmp"}),
              ElementsAre(root, "/local/com.talbrook.morvane/.Morvaning/Morvaning.x000", in_home,
                          "/tmp/.Morvaning/Morvaning.x000"));
  EXPECT_THAT(first_files({elsewhere.path(), std::nullopt, elsewhere.path()}), ElementsAre(root));
  EXPECT_THAT(first_files({std::nullopt, disk / "home", disk / "home//.cache/morvane/"}), ElementsAre(root, in_home));
}

}  // namespace
}  // namespace morvane::test
