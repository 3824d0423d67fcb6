/*
 * Drives the real window through a session on a practice stick: scan, recover, remove the "._"
 * files, clean, search again and format. Each step is a function that clicks, waits for a sentence
 * on the page and mostly checks the stick or the saved files as well. The steps build on each
 * other, so their order is fixed. JourneyInterrupted uses a huge sparse stick instead, so that a
 * job is still running when the stick vanishes or the window closes, and then looks at what the
 * page says and what is left behind.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "platform/environment.h"
#include "rig/volumes.h"
#include "rig/window.h"

// The whole product as a new user meets it: the real window, no rights of their own, and real helpers behind a prompt.

namespace morvane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// The stick of scripts/practice-disk, made for the plain user.
class PracticeDisk {
 public:
  PracticeDisk() {
    tool(script("make"));
    device_ = tool({"findmnt", "--noheadings", "--output", "SOURCE", path()});
    // The output ends with a newline, which must not become part of the device's path.
    device_.pop_back();
    // Detached while we hold it, the loop device frees itself however the test ends.
    loop_ = open_for_reading(device_);
    tool({"losetup", "--detach", device_});
  }

  // The script runs while loop_ is still open, since members are destroyed after this body. Its
  // error output is kept to explain a folder that is still there.
  ~PracticeDisk() {
    const platform::ProcessOutcome removal = run(script("remove"));
    EXPECT_FALSE(platform::path_exists(folder_)) << removal.error_output;
  }

  [[nodiscard]] std::string path() const { return folder_ + "/stick"; }
  [[nodiscard]] std::string image() const { return folder_ + "/stick.img"; }
  [[nodiscard]] const std::string& device() const { return device_; }
  [[nodiscard]] std::string original(const std::string& name) const { return get_file(folder_ + "/originals/" + name); }

 private:
  // The two variables tell the script whom the stick is for, as sudo would. One number serves as
  // user and as group.
  [[nodiscard]] Words script(const std::string& verb) const {
    return {"env",
            fmt::format("SUDO_UID={}", PlainUser::kId),
            fmt::format("SUDO_GID={}", PlainUser::kId),
            built("../../scripts/practice-disk"),
            verb,
            folder_};
  }

  std::string folder_ = platform::join_path(platform::temporary_folder(), "practice");
  std::string device_;
  // An open handle keeps the detached loop device in being even while nothing is mounted from it,
  // so device() stays valid for the whole test.
  platform::Handle loop_;
};

/// The pictures in the README are these, taken with MORVANE_SCREENSHOTS naming a folder.
void photograph(Window& window, std::string_view name) {
  if (const std::optional<std::string> folder = platform::environment_variable("MORVANE_SCREENSHOTS")) {
    window.save_screenshot(fmt::format("{}/{}.png", *folder, name));
  }
}

// The refusal comes first, to show that a scan without rights ends in a sentence and that the page
// can start the next one. The four photos counted here are the four .jpg files recovered later;
// the fifth file is a text.
void scan_and_see_data(Window& window, const PlainUser& user) {
  user.refuse_prompts(true);
  window.click("#quickScanBtn");
  EXPECT_EQ(window.await_text("#message", "rights"), "The scan needs administrator rights, which were not given.");
  user.refuse_prompts(false);
  window.click("#fullScanBtn");
  EXPECT_THAT(window.await_text("#scanResult", "can still be recovered"), HasSubstr("4 × Photo (JPEG)"));
  photograph(window, "scan");
}

void recover_the_deleted_files(Window& window, const PlainUser& user, const PracticeDisk& stick) {
  window.click("[data-scan=find]");
  window.await_text("#recSummary", "5 with a good chance of recovery");
  // naturalWidth is 0 until a picture has been loaded and decoded, so this waits for four finished
  // previews, not just for their elements.
  window.await_condition(
      "[...document.querySelectorAll('img.thumb')].filter((i) => i.naturalWidth === 480).length === 4");
  window.click("#recAll");
  photograph(window, "recovery");

  const std::string chosen = user.home() + "/Rescued";
  tool(user.command({"mkdir", chosen}));
  window.click("#recGo");
  window.pick_folder(chosen);
  window.await_text("#recMessage", "5 files recovered");
  window.click("#recClose");

  // Exactly one folder may have been made. This must stop the function on failure, because front()
  // below needs an element.
  ASSERT_THAT(names_in(chosen), ElementsAre(testing::StartsWith("Recovered from PRACTICE 2")));
  const std::string folder = platform::join_path(chosen, names_in(chosen).front());
  for (const char* name : {"DCIM/IMG_0002.jpg", "DCIM/IMG_0003.jpg", "Holiday/At the lake.jpg",
                           "Holiday/Sunset over the hills.jpg", "Documents/Secret notes.txt"}) {
    // Compared inside EXPECT_TRUE so that a difference prints the name and not the content of two
    // files.
    EXPECT_TRUE(get_file(platform::join_path(folder, name)) == stick.original(name)) << name;
  }
  // Lists whatever in the home doesn't belong to the plain user. The files are recovered with
  // administrator rights, so one that was not handed over would show up here.
  EXPECT_EQ(tool({"find", user.home(), "-not", "-user", "nobody"}), "");
}

void remove_the_dot_files(Window& window, const PracticeDisk& stick) {
  window.click("#dotCleanBtn");
  window.await_text("#message", "2 \"._\" files removed");
  EXPECT_THAT(names_in(stick.path() + "/DCIM"), ElementsAre("IMG_0001.jpg"));
}

void clean_with_the_trash(Window& window, const PracticeDisk& stick) {
  window.click("#startBtn");
  // Ticks the trash in addition to what is chosen already. The closing sentence must then name
  // both the Spotlight index and the trash.
  window.click("#confirmFolderList [value='.Trashes']");
  photograph(window, "confirmation");
  window.click("#confirmDialog [value=ok]");
  EXPECT_THAT(window.await_text("#doneText", "of free space overwritten"),
              AllOf(HasSubstr("were removed as well"), Not(HasSubstr("could not")),
                    HasSubstr("Removed before cleaning: Spotlight index, Trash (macOS).")));
  window.click("#doneDialog button");
  window.await_text("#insight", "Free space cleaned");
  photograph(window, "cleaned");

  // The exact list also proves that no fill file, trash or index is left in the root.
  EXPECT_THAT(names_in(stick.path()), ElementsAre("DCIM", "Documents"));
  for (const char* name : {"DCIM/IMG_0001.jpg", "Documents/Shopping list.txt"}) {
    EXPECT_TRUE(get_file(platform::join_path(stick.path(), name)) == stick.original(name)) << name;
  }
  // The raw image shows the free space too, which no listing does. Finding the text that must stay
  // proves that such a search works, so that not finding the other one means something.
  const std::string volume = get_file(stick.image());
  EXPECT_TRUE(volume.contains("Bread, milk"));
  EXPECT_FALSE(volume.contains("blue folder"));
}

void find_nothing_left(Window& window) {
  // The cleaning keeps its slot until its upload has failed.
  wait_until("the cleaning had ended", [&] { return !member<bool>(must(window.call("app_info")), "cleaning"); });
  window.click("#fullScanBtn");
  window.await_text("#scanResult", "The free space is clean");
  window.click("[data-scan=find]");
  window.await_text("#recSummary", "No deleted files were found.");
  window.click("#recClose");
  // The pattern takes 130 to 134, a point and any two characters, so the exact amount may vary a
  // little.
  EXPECT_THAT(window.text_of("#statsToday"), testing::MatchesRegex("Cleaned today: 13[0-4]\\... MB"));
}

void format_under_a_new_label(Window& window, const PlainUser& user, const PracticeDisk& stick) {
  window.click("#formatBtn");
  window.type("#formatName", "Fresh start");
  window.click("#formatConfirm");
  photograph(window, "formatting");
  window.click("#formatGo");
  window.await_text("#message", "\"Fresh start\" is formatted as exFAT.");
  window.await_text("#diskTitle", "Fresh start");

  // Read from the device itself, so the label is not just what the page claims.
  EXPECT_EQ(probe(stick.device(), "LABEL"), "Fresh start");
  // Run as the plain user, this shows that the new file system is mounted and that they may write
  // to it. The list below then shows that the old content is gone.
  tool(user.command({"touch", stick.path() + "/new"}));
  EXPECT_THAT(names_in(stick.path()), ElementsAre("new"));
}

using Journey = SandboxTest;

TEST_F(Journey, FromTheFirstScanToAFreshlyFormattedStick) {
  // Declared first and so destroyed last, after the window that uses the stick.
  const PracticeDisk stick;
  const PlainUser user;
  const Display display;
  Window window(display, {.user = &user});

  window.select("#diskSelect", stick.path());
  window.await_text("#dotBox", "2 macOS");
  photograph(window, "start");
  scan_and_see_data(window, user);
  // Recovery has to come before the cleaning, which overwrites what the deleted files held.
  recover_the_deleted_files(window, user, stick);
  remove_the_dot_files(window, stick);
  clean_with_the_trash(window, stick);
  find_nothing_left(window);
  format_under_a_new_label(window, user, stick);

  window.close();
  EXPECT_EQ(window.exit_code(), 0);
}

/// A stick on which every job takes longer than a test would wait: the image is sparse.
class JourneyInterrupted : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // A skip or a fatal failure in the base only returns from there, so this has to stop by itself
    // before it builds anything.
    if (IsSkipped() || HasFailure()) return;
    image.emplace(1024 * kGiB, Words{"mkfs.exfat", "-L", "HUGE"});
    stick.emplace(*image);
    user.emplace();
    display.emplace();
    window.emplace(*display, Launch{.user = &*user});
    window->select("#diskSelect", stick->path());
  }

  // Returns once the bar has moved, so that the job is surely under way. An empty width parses as
  // NaN, which is not greater than 0, and the wait goes on.
  void start_reading(std::string_view button) {
    window->click(button);
    window->await_condition("parseFloat(document.getElementById('barScan').style.width) > 0");
  }

  void start_cleaning() {
    window->click("#startBtn");
    window->click("#confirmDialog [value=ok]");
    window->await_condition("parseFloat(document.getElementById('barPass').style.width) > 0");
    ASSERT_THAT(names_in(stick->path()), testing::Contains(".Morvaning.x000"));
  }

  // Each of these builds on some of those above it. Destruction runs the other way round, so the
  // window goes before the display and the stick before its image.
  std::optional<Image> image;
  std::optional<LoopMount> stick;
  std::optional<PlainUser> user;
  std::optional<Display> display;
  std::optional<Window> window;
};

TEST_F(JourneyInterrupted, AStickThatVanishesInMidScanEndsInASentenceAndThePageGoesOn) {
  start_reading("#fullScanBtn");
  // Takes the content away, makes the loop device notice its new size of 0, and detaches the
  // mount. The unmount is lazy because the running scan may still keep the mount busy.
  tool({"truncate", "--size", "0", image->path()});
  tool({"losetup", "--set-capacity", stick->device()});
  tool({"umount", "--lazy", stick->path()});
  EXPECT_THAT(window->text_of("#message.error"), testing::StartsWith("Error while scanning: "));

  window->click("#quickScanBtn");
  window->await_text("#message", "Disk " + stick->path() + " is no longer available.");
  // A second stick shows that the page can still refresh its list and scan after the failure.
  const Image other_image(FsType::ExFat);
  const LoopMount other_stick(other_image);
  window->click("#refreshBtn");
  window->select("#diskSelect", other_stick.path());
  window->click("#quickScanBtn");
  window->await_text("#scanResult", "The free space is clean");
}

TEST_F(JourneyInterrupted, AStickThatVanishesInMidCleaningIsNotReportedAsCleaned) {
  start_cleaning();
  stick->signal_driver(SIGKILL);
  tool({"umount", "--lazy", stick->path()});
  EXPECT_EQ(window->text_of("#message.error"), "Disk " + stick->path() + " is no longer available.");
  EXPECT_EQ(window->text_of("#statsToday"), "Cleaned today: 0 bytes");
  window->await_condition("![...document.getElementById('diskSelect')].some((disk) => disk.text === 'HUGE')");
  // With the mount gone, this path is the bare folder beneath it. A cleaning that went on would
  // write its fill files there.
  EXPECT_THAT(names_in(stick->path()), testing::IsEmpty());
}

TEST_F(JourneyInterrupted, ClosingTheWindowStopsACleaningAndLeavesNoFillFile) {
  start_cleaning();
  window->close();
  EXPECT_EQ(window->exit_code(), 0);
  EXPECT_THAT(names_in(stick->path()), testing::IsEmpty());
  // A cleaning that ran on would have ended too, when the sandbox had no more room for the image.
  EXPECT_LT(std::stoull(tool({"du", "--block-size=1", image->path()})), 4 * kGiB);
}

TEST_F(JourneyInterrupted, ClosingTheWindowStopsASearchAndItsHelper) {
  start_reading("#findBtn");
  window->close();
  EXPECT_EQ(window->exit_code(), 0);
  // pgrep looks through whole command lines and exits with 1 when it finds none, which is the
  // outcome wanted here.
  EXPECT_EQ(run({"pgrep", "--full", "morvane --find-deleted"}).output, "");
  EXPECT_THAT(names_in(user->data_folder()), ElementsAre("statistics.json"));
}

}  // namespace
}  // namespace morvane::test
