/*
 * Has an old version of the program, installed in a plain user's own folder, find an update on a
 * local server, download it, verify its signature and take the new file's place. A test tells the
 * server what to offer, lets the program check and begin the installation, and then waits either
 * for the next version to run or for the answer that says why not. The program remembers what a
 * check has found, and several tests turn on when that find is kept or dropped. The last fixture
 * runs a scan or a cleaning beside the update, which must not replace the program before that job
 * has ended.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "app/settings.h"
#include "base/scope_exit.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/update_server.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

constexpr std::string_view kNoUpdate = "No update available. Restart Morvane to check again.";
// The failure_of_update() method cuts this off, so the tests compare only the reason behind it.
constexpr std::string_view kNotInstalled = "The update could not be installed: ";

// The total is a Json and not a number, because it is null when the server has not told the
// length.
Json progress(std::uint64_t downloaded, Json total, std::string_view phase = "downloading") {
  return Json::Object{{"downloaded", downloaded}, {"total", std::move(total)}, {"phase", phase}};
}

/// Version 0.1.0 for Linux, which a plain user has installed in a folder of their own.
class Installed {
 public:
  explicit Installed(const Words& environment, const std::string& built_program = built("tests/old_headless"))
      : original_(user_.install(built_program)) {
    // The program runs from a second copy, while the first stays as it was for is_unchanged(). The
    // space in the folder's name and the mode 750 are there to be kept through an update.
    tool(user_.command({"install", "-D", "-m", "750", original_, program()}));
    // The shell only sends the error output to a file and then becomes the program, so the process
    // that is watched is the program itself. The word "sh" after the script fills $0. The three
    // arguments, one of them empty, must reach the next version unchanged.
    app_.emplace(user_.command(environment + Words{"sh", "-c", R"(exec "$@" 2>errors)", "sh"} +
                               Words{program(), "two words", "", "-x"}));
  }

  RemoteApp* operator->() { return &*app_; }
  [[nodiscard]] const PlainUser& user() const { return user_; }
  [[nodiscard]] std::string folder() const { return user_.home() + "/my programs"; }
  [[nodiscard]] std::string program() const { return folder() + "/morvane"; }
  [[nodiscard]] std::string error_output() const { return get_file(user_.home() + "/errors"); }

  // Comparing the names as well shows that no half-written file was left beside the program.
  [[nodiscard]] bool is_unchanged() const {
    return names_in(folder()) == Words{"morvane"} && same_content(original_, program());
  }

  /// Checks, and begins the installation of what was found.
  std::uint64_t begin_update() {
    EXPECT_FALSE(must(app_->call("check_update")).is_null()) << error_output();
    return app_->begin_call("install_update", Json::Object());
  }

  /// Why an update that was found is not installed.
  std::string failure_of_update() {
    const std::string sentence = failure_of(app_->await_answer(begin_update()));
    return sentence.starts_with(kNotInstalled) ? sentence.substr(kNotInstalled.size()) : "(another sentence)";
  }

  /// The arguments that the next version has got, once the old one has ended well.
  std::string await_next_version() {
    // The next version writes this file into its own folder when it starts, with its arguments as
    // the content.
    wait_until("the next version ran", [&] { return platform::path_exists(folder() + "/started"); });
    EXPECT_EQ(app_->process().finish(), 0);
    return get_file(folder() + "/started");
  }

 private:
  // The order of these members counts: the original is installed through the user, and the program
  // runs from the user's home, so it has to go first when they are destroyed.
  PlainUser user_;
  std::string original_;
  std::optional<RemoteApp> app_;
};

class Update : public SandboxTest {
 protected:
  // The options go on to the signing, where "-l" makes a signature of the legacy kind.
  static Release next_version(const Words& options = {}) {
    return sign(get_file(built("tests/next_version")), linux_update_key(), options);
  }

  UpdateServer server_;
};

TEST_F(Update, ReplacesTheProgramAndRestartsItWithTheSameArguments) {
  // The proxy is dead, and loopback is never reached through one.
  Installed app({server_.variable() + "///", "ALL_PROXY=127.0.0.1:1"});
  Release release = next_version();
  // The first address only redirects. The second sends 1,000 bytes and holds back the rest until
  // the program has reported them, so the first event is certain to say 1,000.
  release.download = [&](const ReceivedRequest& request, const Connection& client) {
    if (request.line == "GET /package") return client.redirect("/mirror");
    client.send_head(200, release.package.size());
    client.send(release.package.substr(0, 1000));
    wait_until("the first piece arrived", [&] { return !app->events("update-progress").empty(); });
    client.send(release.package.substr(1000));
  };
  server_.offer(release);

  EXPECT_EQ(must(app->call("check_update")).dump(), R"({"version":"0.2.0","currentVersion":"0.1.0"})");
  app->begin_call("install_update", Json::Object());
  // One line for each argument, the second of them empty.
  EXPECT_EQ(app.await_next_version(), "two words\n\n-x\n");

  EXPECT_TRUE(get_file(app.program()) == release.package);
  // The new file takes over the mode of the old one.
  EXPECT_EQ(tool({"stat", "--format", "%a", app.program()}), "750\n");
  EXPECT_THAT(names_in(app.folder()), ElementsAre("morvane", "started"));
  // The check names system, architecture, kind of package and the running version.
  EXPECT_EQ(server_.take_requests().at(0).line,
            fmt::format("GET /api/app/update/{}/linux/x86_64/executable/0.1.0", kBuildSettings.product_number));
  const std::vector<Json> events = app->events("update-progress");
  // Needed before the access to the last but one event: at least the first piece, the whole
  // package and the change to "installing" must be there.
  ASSERT_GE(events.size(), 3U);
  EXPECT_EQ(events.front(), progress(1000, release.package.size()));
  EXPECT_EQ(events.end()[-2], progress(release.package.size(), release.package.size()));
  EXPECT_EQ(events.back(), progress(0, nullptr, "installing"));
}

TEST_F(Update, TakesALegacySignatureAndADownloadWithoutALength) {
  Installed app({server_.variable()});
  Release release = next_version({"-l"});
  release.download = [&](auto&, const Connection& client) {
    // Without a length the end of the connection is the end of the package, and the total stays
    // null in the events.
    client.send_head(200, std::nullopt);
    client.send(release.package);
  };
  server_.offer(release);
  app.begin_update();
  app.await_next_version();
  EXPECT_EQ(app->events("update-progress").end()[-2], progress(release.package.size(), nullptr));
}

TEST_F(Update, InstallsNothingThatIsNotWholeAndSigned) {
  const TempFolder keys;
  // A second pair of keys, with -W for no password, so that a signature can be right in itself and
  // still come from the wrong key.
  tool({"minisign", "-G", "-W", "-p", keys / "other.pub", "-s", keys / "other.key"});
  const Release good = sign(noise(50'000), linux_update_key());
  const Release legacy = sign(good.package, linux_update_key(), {"-l"});
  // Takes the release by value, so each row below changes a copy and the good one stays whole.
  const auto changed = [](Release release, const std::function<void(Release&)>& change) {
    change(release);
    return release;
  };
  const auto flip_bit = [](Release& release) { release.package[30'000] ^= 1; };
  // The handler is kept in the release and runs after this function has returned, so it holds its
  // own copy of the callable.
  const auto sent_by = [&](const std::function<void(const Connection&)>& send) {
    return changed(good, [&](Release& release) { release.download = [=](auto&, auto& client) { send(client); }; });
  };
  // Sends 20,000 of 50,000 bytes. With the true length announced, the program misses 30,000.
  // Without one the download seems complete, and only the signature tells. A length of one byte
  // over 256 MiB is refused for the number alone.
  const auto cut_off = [&](std::optional<std::uint64_t> length) {
    return sent_by([&, length](const Connection& client) {
      client.send_head(200, length);
      client.send(good.package.substr(0, 20'000));
    });
  };

  struct Case {
    Release release;
    std::string reason;
    bool download_completes = false;
  };
  // The flag tells whether the download gets to its end. The signature is looked at after that, so
  // the rows with a wrong or unreadable signature still report "installing", while the rows about
  // length, status, redirect and address never do.
  const Case cases[] = {
      {changed(good, flip_bit), "The package does not match its signature.", true},
      {changed(legacy, flip_bit), "The package does not match its signature.", true},
      {sign(good.package, keys / "other.key"), "The package was signed with another key.", true},
      {changed(good, [](Release& release) { release.signature[release.signature.find("a release")] = 'A'; }),
       "The signature's trusted comment has been changed.", true},
      {changed(good, [](Release& release) { release.signature.resize(release.signature.find("\ntrusted")); }),
       "The signature cannot be read.", true},
      {cut_off(std::nullopt), "The package does not match its signature.", true},
      {cut_off(good.package.size()), "30000 bytes remaining"},
      {cut_off(256 * kMiB + 1), "The server's reply is larger than 268435456 bytes."},
      {sent_by([&](auto& client) { client.reply(404, good.package); }), "The server answered with HTTP 404."},
      {sent_by([](auto& client) { client.redirect("http://maker.invalid/"); }),
       "Updates from maker.invalid need HTTPS."},
      {sent_by([](auto& client) { client.redirect("/package"); }), "The server redirected more than 10 times."},
      {changed(good, [](Release& release) { release.url = "http://maker.invalid/"; }), "need HTTPS."},
      {changed(good, [](Release& release) { release.url = "ftp://localhost/package"; }), "need HTTPS."}};

  Installed app({server_.variable()});
  // The events pile up over the whole life of the program, so each round compares the count before
  // and after.
  const auto completed = [&] {
    return std::ranges::count(app->events("update-progress"), progress(0, {}, "installing"));
  };
  for (const auto& [release, reason, download_completes] : cases) {
    SCOPED_TRACE(reason);
    server_.offer(release);
    const auto completed_before = completed();
    EXPECT_THAT(app.failure_of_update(), HasSubstr(reason));
    EXPECT_EQ(completed() - completed_before, download_completes ? 1 : 0);
    // A failed installation drops the find, so a second attempt without a new check has nothing to
    // install.
    EXPECT_EQ(failure_of(app->call("install_update")), kNoUpdate);
    EXPECT_TRUE(app.is_unchanged());
  }
  for (const Json& event : app->events("update-progress")) {
    EXPECT_LE(member<std::uint64_t>(event, "downloaded"), good.package.size()) << "each download counts from 0";
  }
}

TEST_F(Update, CountsADownloadWithoutALengthAgainstTheLimit) {
  constexpr std::uint64_t kLimit = 256 * kMiB;
  Installed app({server_.variable()});
  // No length is announced, so the limit of 256 MiB cannot be applied up front. The loop includes
  // its end value and so offers 257 pieces of one mebibyte.
  server_.offer({.download = [](auto&, const Connection& client) {
    client.send_head(200, std::nullopt);
    const std::string mebibyte(kMiB, 'x');
    // A mebibyte past the limit, which only counting can tell.
    for (std::uint64_t sent = 0; sent <= kLimit; sent += kMiB) client.send(mebibyte);
  }});
  EXPECT_EQ(app.failure_of_update(), "The server's reply is larger than 268435456 bytes.");
  const std::vector<Json> events = app->events("update-progress");
  ASSERT_THAT(events, Not(IsEmpty()));
  // The download was broken off before it could count as complete, and no event reports more than
  // the limit.
  EXPECT_EQ(member<std::string>(events.back(), "phase"), "downloading");
  EXPECT_LE(member<std::uint64_t>(events.back(), "downloaded"), kLimit);
  EXPECT_TRUE(app.is_unchanged());
}

TEST_F(Update, GivesUpOnADownloadThatStalls) {
  Installed app({server_.variable()});
  server_.offer({.download = [](auto&, const Connection& client) {
    // Announces 1,000 bytes and sends 11, so the program has to give up by itself.
    client.send_head(200, 1000);
    client.send("a beginning");
    client.stall();
  }});
  EXPECT_THAT(app.failure_of_update(), HasSubstr("too slow"));
}

TEST_F(Update, GivesUpOnACheckThatStalls) {
  Installed app({server_.variable()});
  server_.handle([](auto&, const Connection& client) { client.stall(); });
  // A check that fails looks to the caller like one that found nothing. The reason goes to the
  // error output only.
  EXPECT_EQ(must(app->call("check_update")), Json());
  EXPECT_THAT(app.error_output(), AllOf(StartsWith("[update] check failed: "), HasSubstr("too slow")));
}

TEST_F(Update, ACheckThatFindsNothingLeavesTheLastFindPending) {
  Installed app({server_.variable()});
  EXPECT_EQ(failure_of(app->call("install_update")), kNoUpdate);
  // The two hosts differ so that the reason at the end tells which find is pending. The second
  // check replaces the first find.
  server_.offer({.url = "http://first.invalid/"});
  must(app->call("check_update"));
  server_.offer({.url = "http://second.invalid/"});
  must(app->call("check_update"));

  const auto offer = [](std::string_view version) {
    return Json(Json::Object{{"version", version}, {"url", ""}, {"signature", ""}}).dump();
  };
  // Status, body and the complaint on the error output. The first four are proper answers without
  // a newer version and leave no complaint; 0.1.0-rc.1 ranks below 0.1.0 as a pre-release. The
  // others are faulty and give one line each, with the line break in the version escaped. The last
  // is valid JSON, but its 1,048,576 trailing spaces push it over the limit.
  const std::tuple<int, std::string, std::string_view> cases[] = {
      {204, "", ""},
      {200, offer("0.1.0"), ""},
      {200, offer("0.0.9"), ""},
      {200, offer("0.1.0-rc.1"), ""},
      {500, offer("0.2.0"), "The server answered with HTTP 500."},
      {200, "<html>", "The server's answer is not JSON."},
      {200, R"({"version":"0.2.0","url":""})", "missing field `signature`"},
      {200, offer("new\ner"), R"("new\ner" is not a semantic version.)"},
      {200, offer("0.2.0") + std::string(kMiB, ' '), "The server's reply is larger than 1048576 bytes."}};
  std::string lines;
  for (const auto& [status, body, complaint] : cases) {
    server_.handle([status, body](auto&, const Connection& client) { client.reply(status, body); });
    EXPECT_EQ(must(app->call("check_update")), Json()) << body.substr(0, 80);
    if (!complaint.empty()) lines += fmt::format("[update] check failed: {}\n", complaint);
    // The error output is never emptied, so it is compared with all lines up to this round.
    EXPECT_EQ(app.error_output(), lines);
  }

  // None of the nine checks has pushed out the second find. Its address is refused before anything
  // is downloaded, hence no progress events.
  EXPECT_THAT(failure_of(app->call("install_update")), HasSubstr("second.invalid"));
  EXPECT_THAT(app->events("update-progress"), IsEmpty());
  EXPECT_TRUE(app.is_unchanged());
}

TEST_F(Update, SettingsThatCannotWorkMakeNoRequest) {
  // Three settings, each with a program of its own: a blank key gives null like a check without a
  // find, while an empty address and plain HTTP to a host other than loopback give an error. The
  // proxy in the last one would have received the request, had one been made.
  EXPECT_EQ(must(Installed({server_.variable()}, built("tests/headless"))->call("check_update")), Json())
      << "its key is blank";
  EXPECT_THAT(failure_of(Installed({"MORVANE_API_BASE="})->call("check_update")),
              StartsWith("The address is not valid: "));
  EXPECT_EQ(
      failure_of(
          Installed({"MORVANE_API_BASE=http://maker.invalid", "ALL_PROXY=" + server_.address()})->call("check_update")),
      "Updates from maker.invalid need HTTPS.");
  EXPECT_THAT(server_.take_requests(), IsEmpty());
}

/// A scan that goes on until it is cancelled, and as it ends notes what lies at the program's path.
class UpdateBesideAJob : public Update {
 protected:
  struct Scene {
    explicit Scene(const UpdateServer& server) : app({server.variable()}) {
      const TempFolder folder;
      // Takes the place of the real pkexec. The loop leaves the last argument, the work folder, in
      // the variable; the script then waits for the cancel file in it and copies the program named
      // by its first argument as it is at that moment.
      put_file(folder / "pkexec", R"(#!/bin/sh
        for work_folder; do :; done
        until [ -e "$work_folder/cancel" ]; do sleep 0.05; done
        cp "$1" program-at-the-end)");
      std::ignore = app.user().install(folder / "pkexec");
    }

    Result<Json> start_scan() { return app->call("scan_disk", {{"mount", stick.path()}, {"full", false}}); }

    /// Checks and begins the installation, whose download waits after its first byte until `go_on` holds.
    void begin_paused_update(UpdateServer& server, const std::atomic<bool>& go_on) {
      // Returns with the download begun and held after one byte, so that a test can start a job in
      // the meantime. The handler has its own copy of the package but only a reference to the
      // flag, which must live until the download has ended.
      Release release = next_version();
      release.download = [package = release.package, &go_on](auto&, const Connection& client) {
        client.send_head(200, package.size());
        client.send(package.substr(0, 1));
        wait_until("the job ran", [&] { return go_on.load(); });
        client.send(package.substr(1));
      };
      server.offer(release);
      app.begin_update();
      wait_until("the download began", [&] { return !app->events("update-progress").empty(); });
    }

    // The program is declared last and so goes first, before the stick is unmounted and the image
    // removed.
    Image image{FsType::ExFat};
    LoopMount stick{image};
    Installed app;
  };
};

TEST_F(UpdateBesideAJob, IsRefusedAndStaysPending) {
  Scene scene(server_);
  server_.offer(next_version());
  must(scene.start_scan());
  EXPECT_EQ(failure_of(scene.app->await_answer(scene.app.begin_update())),
            "Wait until cleaning or the scan has finished.");
  // One request, the check: the refusal comes before any download. Taking the requests also
  // empties the list, so the next one to appear below is the download.
  EXPECT_THAT(server_.take_requests(), SizeIs(1));

  must(scene.app->call("cancel_scan"));
  std::ignore = scene.app->await_job("scan");
  // The slot is left just after the job's last event. A call after that is answered only if it fails: a successful
  // one ends the program, so a second call could find its input closed.
  wait_until("the installation began", [&] {
    // Each round asks again without a new check, since a refusal keeps the find. A request at the
    // server means that the installation has begun, and an answer means that it was refused once
    // more.
    const std::uint64_t id = scene.app->begin_call("install_update", Json::Object());
    bool refused = false;
    wait_until("an answer or the download", [&] {
      if (!server_.take_requests().empty()) return true;
      return refused = scene.app->answered(id);
    });
    return !refused;
  });
  scene.app.await_next_version();
}

TEST_F(UpdateBesideAJob, WaitsForAJobThatBeganDuringTheDownload) {
  Scene scene(server_);
  std::atomic<bool> scan_runs = false;
  // The download has to be running before the scan starts, as the test above shows that an update
  // is refused the other way round.
  scene.begin_paused_update(server_, scan_runs);
  must(scene.start_scan());
  scan_runs = true;
  // Nothing here cancels the scan, so the update has to do it, or the script would wait forever.
  scene.app.await_next_version();
  // The script made this copy when the scan ended. That it is still the old program shows that the
  // replacement waited.
  EXPECT_TRUE(same_content(scene.app.user().home() + "/program-at-the-end", built("tests/old_headless")));
}

TEST_F(UpdateBesideAJob, CancelsACleaningThatBeganDuringTheDownloadAndWaitsForIt) {
  Scene scene(server_);
  std::atomic<bool> cleaning_runs = false;
  scene.begin_paused_update(server_, cleaning_runs);
  must(scene.app->call("start_cleaning", {{"mount", scene.stick.path()}, {"method", "fast"}}));
  // The cleaning cannot end while the stick is held up, whether it was filling it yet or not.
  scene.stick.signal_driver(SIGSTOP);
  // Also wakes the driver if the test stops early, since the unmount would otherwise wait for a
  // process that is held. A second SIGCONT does no harm.
  const ScopeExit resume([&] { scene.stick.signal_driver(SIGCONT); });
  // Released only now, so the download cannot end before the stick is held up.
  cleaning_runs = true;

  wait_until("the download was complete",
             [&] { return scene.app->events("update-progress").back() == progress(0, nullptr, "installing"); });
  // Time in which the new version would take the program's place, were the cleaning not waited for.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(same_content(scene.app.program(), built("tests/old_headless")));
  scene.stick.signal_driver(SIGCONT);
  scene.app.await_next_version();
  const std::vector<Json> finished = scene.app->events("clean-finished");
  ASSERT_THAT(finished, SizeIs(1));
  // The update has cancelled the cleaning, which still ended in order: it sent its last event and
  // removed its own files from the stick.
  EXPECT_TRUE(member<bool>(finished[0], "cancelled"));
  EXPECT_THAT(names_in(scene.stick.path()), IsEmpty());
}

TEST_F(UpdateBesideAJob, LeavesTheApplicationUsableWhenTheProgramCannotBeReplaced) {
  Scene scene(server_);
  server_.offer(next_version());
  // No file can take the name of a mount point.
  tool({"mount", "--bind", scene.app.program(), scene.app.program()});
  // Each call checks anew, because the failed attempt before it has dropped the find.
  EXPECT_EQ(scene.app.failure_of_update(), "Device or resource busy (os error 16)");
  tool({"umount", scene.app.program()});
  // Without the right to write in the folder no new file can be put there, even though the program
  // itself belongs to the user.
  tool({"chmod", "a-w", scene.app.folder()});
  EXPECT_EQ(scene.app.failure_of_update(), "Permission denied (os error 13)");

  EXPECT_TRUE(scene.app.is_unchanged());
  // The failed updates must have given back what keeps jobs and updates apart, or this scan would
  // be refused.
  EXPECT_EQ(failure_of(scene.start_scan()), "(no failure)");
  must(scene.app->call("cancel_scan"));
  EXPECT_EQ(scene.app->process().finish(), 0) << scene.app.error_output();
}

}  // namespace
}  // namespace morvane::test
