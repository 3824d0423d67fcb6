/*
 * Checks when the counts of cleaned bytes are sent to a server and when they stop being marked as
 * unsent. The fixture writes a store with two unsent days, starts an application on it inside the
 * test process and points it at a local server whose handler plays the answer. The tests then
 * compare the requests that the server took with the store as it lies on disk. Two further tests
 * run the whole program, natively and under Wine, and clean a stick three times, so that the
 * counts of failed uploads add up until one is accepted.
 */
#include "app/statistics_upload.h"

#include <gmock/gmock.h>

#include "app/server_settings.h"
#include "app/settings.h"
#include "base/scope_exit.h"
#include "core/identifier.h"
#include "rig/http_server.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::IsEmpty;
using testing::SizeIs;
using Variables = std::map<std::string, std::string>;

/// Sets variables of this process for as long as the result lives.
auto set_variables(const Variables& variables) {
  for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
  // The copy lets the result outlive the argument. The caller has to keep the result in a named
  // variable, otherwise the variables are unset again at once.
  return ScopeExit([variables] {
    for (const auto& [name, value] : variables) unsetenv(name.c_str());
  });
}

// Builds the body as text, not as JSON, so the order of the members and each space and line break
// are part of what is compared. In the templates a doubled brace stands for a single one.
std::string expected_body(const DayMap& days, std::string_view machine_id) {
  constexpr std::string_view kDay = R"(
    "{}": {{
      "fast": {},
      "safer": {},
      "safest": {}
    }})";
  constexpr std::string_view kBody = R"({{
  "appversion": "{}",
  "days": {{{}
  }},
  "lang": "en",
  "productnumber": "{}",
  "systemuuid": "{}"
}})";
  std::string members;
  for (const auto& [date, day] : days) {
    // The comma goes before each day but the first, so the last one has none after it.
    members += (members.empty() ? "" : ",") + fmt::format(kDay, date, day.fast, day.safer, day.safest);
  }
  return fmt::format(kBody, kBuildSettings.version, members, kBuildSettings.product_number, machine_id);
}

// Reads the file anew each time, so the tests see what was saved and not what the application
// holds in memory.
StatsStore store_in(const std::string& data_folder) {
  return must(read_record<StatsStore>(get_file(data_folder + "/statistics.json")));
}

/// An application with two days to send, on a machine with a known ID.
class StatisticsUpload : public SandboxTest {
 protected:
  /// The BLAKE2b of the ID below in 16 bytes, keyed with the identifier, as Python's hashlib gives it.
  static constexpr std::string_view kHashedId = "8580721c3acff8f186dbcc451b989ac9";

  void SetUp() override {
    SandboxTest::SetUp();
    // A skip or a failed assertion in the base method does not end this one, so it has to be asked
    // for before anything is mounted.
    if (IsSkipped() || HasFailure()) return;
    put_file(folder_ / "machine-id", "0123456789abcdef0123456789abcdef\n");
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      // A bind mount needs an existing target, and not every system has both paths.
      if (platform::path_exists(path)) tool({"mount", "--bind", folder_ / "machine-id", path});
    }
    restart();
  }

  void TearDown() override {
    // The application is first made in the last step of SetUp(), so its presence tells that the
    // mounts were reached.
    if (app_) run({"umount", "/etc/machine-id", "/var/lib/dbus/machine-id"});
  }

  // Starts over with both days unsent. The store is written first, so that the new application
  // finds it. A message given to the callback fails the test.
  void restart() {
    put_file(folder_ / "statistics.json", write_record(StatsStore{.days = days_, .unsynced = days_}));
    app_.emplace(system_, folder_.path(), [](const std::string& message) { ADD_FAILURE() << message; });
  }

  void upload(Variables variables = {}) {
    // This does nothing if the test has passed an address of its own, even an empty one. The extra
    // slashes must not show up in the path that is requested.
    variables.emplace("MORVANE_API_BASE", server_.address() + "//");
    const auto restore = set_variables(variables);
    upload_statistics(context());
  }

  /// Cleans three times. The first upload meets an error, the second one silence, and the third one brings it all.
  void expect_uploads_after_cleanings(const std::function<Words(const Words& variables)>& program,
                                      const std::string& mount, const std::string& data_folder,
                                      std::string_view machine_id) {
    // Grows with each cleaning and is compared with the unsent bytes after two uploads have
    // failed.
    std::uint64_t cleaned = 0;
    // Starts the program anew, cleans once, waits for its end and returns the first line of the
    // one request that arrived.
    const auto clean = [&](const Words& variables, const HttpServer::Handler& handler) {
      server_.handle(handler);
      RemoteApp app(program(variables));
      cleaned += member<std::uint64_t>(
          must(app.run_job("clean", "start_cleaning", {{"mount", mount}, {"method", "fast"}})), "totalWritten");
      EXPECT_EQ(app.process().finish(), 0) << "the exit waits for the upload";
      const std::vector<ReceivedRequest> requests = server_.take_requests();
      EXPECT_THAT(requests, SizeIs(1));
      // Compared with all days, because the unsent ones are gone once an upload was accepted. Up
      // to the third request nothing has been accepted, so both hold the same.
      EXPECT_EQ(requests.at(0).body, expected_body(store_in(data_folder).days, machine_id));
      return requests.at(0).line;
    };
    // The proxy named here is dead, so the request arrives only if the second entry of no_proxy
    // exempts the server's host.
    const Words direct{"MORVANE_API_BASE=" + server_.address(), "ALL_PROXY=127.0.0.1:1", "no_proxy=a,127.0.0.1"};
    // The first variable holds no valid address and is passed over, the second leads to the test
    // server, and the third is dead and must not be reached. The host itself cannot be resolved,
    // so the request can arrive only through the proxy.
    const Words by_proxy{"MORVANE_API_BASE=http://maker.invalid/", "ALL_PROXY=no address",
                         "HTTPS_PROXY=" + server_.address(), "http_proxy=127.0.0.1:1"};

    EXPECT_EQ(clean(direct, [](auto&, auto& client) { client.reply(500); }), "POST /api/license/statistics");
    clean(direct, [](auto&, auto& client) { client.stall(); });
    // The counts of the first two cleanings have been added up. Summing over the days keeps this
    // true if midnight passes in between.
    EXPECT_EQ(sum_day_stats(store_in(data_folder).unsynced), DayStats{.fast = cleaned});
    EXPECT_EQ(clean(by_proxy, [](auto&, auto& client) { client.reply(200); }),
              "POST http://maker.invalid/api/license/statistics");
    EXPECT_THAT(store_in(data_folder).unsynced, IsEmpty());
  }

  Context context() { return {*app_, system_, app_->state()}; }
  StatsStore saved() { return store_in(folder_.path()); }

  // The 5,000,000,000 bytes do not fit into 32 bits, which end at 4,294,967,295.
  const DayMap days_{{"2024-05-01", {.safer = 7}}, {"2024-04-30", {.fast = 1, .safest = 5'000'000'000}}};
  TempFolder folder_;
  platform::System system_;
  std::optional<HeadlessApp> app_;
  HttpServer server_;
};

TEST_F(StatisticsUpload, SendsEachByteOnceAndKeepsWhatIsCountedMeanwhile) {
  // While the first upload still waits for its reply, 9 more bytes are counted and another upload
  // is asked for. That one must return without a request of its own, and the 200 must settle only
  // what was sent.
  server_.handle([&](const ReceivedRequest&, const Connection& client) {
    app_->state().statistics.lock()->record_cleaning(CleanMethod::Fast, 9);
    upload_statistics(context());
    client.reply(200);
  });
  upload();
  const std::vector<ReceivedRequest> requests = server_.take_requests();
  ASSERT_THAT(requests, SizeIs(1));
  EXPECT_EQ(requests[0].line, "POST /api/license/statistics");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(requests[0].body, expected_body(days_, kHashedId));
  // Only the 9 bytes that came in after the body was made are left.
  EXPECT_EQ(sum_day_stats(saved().unsynced), DayStats{.fast = 9});
  EXPECT_TRUE(saved().last_sync_utc);

  // A 204 counts as accepted too. The first of the two uploads brings the 9 bytes, and the second
  // finds nothing left.
  server_.handle([](const ReceivedRequest&, const Connection& client) { client.reply(204); });
  upload();
  upload();
  EXPECT_THAT(server_.take_requests(), SizeIs(1)) << "with nothing to send there is no request";
  EXPECT_THAT(saved().unsynced, IsEmpty());
}

TEST_F(StatisticsUpload, KeepsTheCountersUnlessTheServerHasAcceptedThem) {
  // None of these is an acceptance. The redirect is not followed, the third handler returns
  // without a reply, and a 100 is an interim status after which the real one never comes.
  const std::pair<const char*, HttpServer::Handler> failures[] = {
      {"an error", [](auto&, const Connection& client) { client.reply(503); }},
      {"a redirect", [](auto&, const Connection& client) { client.redirect("/elsewhere"); }},
      {"a closed connection", [](auto&, auto&) {}},
      {"only an announcement", [](auto&, const Connection& client) { client.send("HTTP/1.1 100 Continue\r\n\r\n"); }}};
  for (const auto& [name, handler] : failures) {
    server_.handle(handler);
    upload();
    EXPECT_THAT(server_.take_requests(), SizeIs(1)) << name;
    // The application is not restarted between the rounds, so the same counters have to survive
    // all four.
    EXPECT_EQ(saved().unsynced, days_) << name;
  }

  // Two cases without any request: no server address, and a machine ID that systemd has not filled
  // in yet.
  upload({{"MORVANE_API_BASE", ""}});
  put_file(folder_ / "machine-id", "uninitialized\n");
  upload();
  EXPECT_THAT(server_.take_requests(), IsEmpty());
  EXPECT_EQ(saved().unsynced, days_);
  EXPECT_FALSE(saved().last_sync_utc);
}

TEST_F(StatisticsUpload, TakesTheFirstValidProxyVariableUnlessTheHostIsExempt) {
  HttpServer proxy;
  const std::string good = proxy.address();
  // Nothing is expected to listen on port 1, so a request sent there fails.
  const std::string dead = "http://127.0.0.1:1";
  // Each of the first five rows puts a working proxy in one variable and a dead one in a later
  // variable, which together fix the order. The sixth passes over an empty value, a malformed one
  // and an unsupported scheme. Either of NO_PROXY and no_proxy is enough to exempt the host, and
  // "*" exempts it as well. With no valid proxy at all the request goes directly.
  const std::pair<Variables, bool> cases[] = {
      {{{"ALL_PROXY", good}, {"all_proxy", dead}, {"http_proxy", dead}}, true},
      {{{"all_proxy", good}, {"HTTPS_PROXY", dead}}, true},
      {{{"HTTPS_PROXY", good}, {"https_proxy", dead}}, true},
      {{{"https_proxy", good}, {"HTTP_PROXY", dead}}, true},
      {{{"HTTP_PROXY", good}, {"http_proxy", dead}}, true},
      {{{"ALL_PROXY", ""}, {"all_proxy", "no address"}, {"HTTPS_PROXY", "ftp://host"}, {"http_proxy", good}}, true},
      {{{"HTTP_PROXY", fmt::format("127.0.0.1:{}", proxy.port())}, {"NO_PROXY", "example.com"}}, true},
      {{{"ALL_PROXY", good}, {"NO_PROXY", "example.com, 127.0.0.1"}, {"no_proxy", "example.org"}}, false},
      {{{"ALL_PROXY", good}, {"NO_PROXY", "example.com"}, {"no_proxy", "127.0.0.1"}}, false},
      {{{"ALL_PROXY", good}, {"no_proxy", "*"}}, false},
      {{{"http_proxy", "no address"}}, false}};
  for (const auto& [variables, by_proxy] : cases) {
    SCOPED_TRACE(testing::PrintToString(variables));
    // An accepted upload leaves nothing to send, so each row needs unsent days again.
    restart();
    upload(variables);
    EXPECT_THAT(proxy.take_requests(), SizeIs(by_proxy ? 1 : 0));
    EXPECT_THAT(server_.take_requests(), SizeIs(by_proxy ? 0 : 1));
    EXPECT_THAT(saved().unsynced, IsEmpty());
  }

  restart();
  // For HTTPS the proxy is first asked for a tunnel. Its 200 answers only that request.
  upload({{"MORVANE_API_BASE", "https://maker.invalid"}, {"HTTP_PROXY", good}});
  EXPECT_EQ(proxy.take_requests().at(0).line, "CONNECT maker.invalid:443");
  EXPECT_EQ(saved().unsynced, days_) << "the proxy's 200 is not the server's";
}

TEST_F(StatisticsUpload, ReadsTheServersReplyByItsStatus) {
  const std::string message = R"({"message":"x"})";
  // Status, body and expected outcome. Below 300 the call succeeds, and a body that is not JSON or
  // is larger than 10 MiB turns into null. From 400 to 499 a "message" that is a string becomes
  // the error; otherwise, and for a 500, the error is just the status.
  const std::tuple<int, std::string, std::string> cases[] = {
      {201, message, message},   {200, "not JSON", "null"}, {200, '"' + std::string(10 * kMiB, 'a') + '"', "null"},
      {400, message, "x"},       {499, message, "x"},       {400, R"({"message":1})", "HTTP 400"},
      {404, "null", "HTTP 404"}, {400, "<p>", "HTTP 400"},  {500, message, "HTTP 500"}};
  for (const auto& [status, body, outcome] : cases) {
    const HttpServer server(status, body);
    const Result<Json> reply = post_json({.base_address = server.address()}, "/", {});
    EXPECT_EQ(reply.has_value(), status < 300) << status;
    // Cut to 100 characters so that a failure does not print megabytes.
    EXPECT_EQ(reply ? reply->dump().substr(0, 100) : reply.error().message, outcome) << status;
  }
}

TEST_F(StatisticsUpload, FollowsEachCleaning) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const TempFolder data;
  const auto program = [&](const Words& variables) {
    // env takes the variables up to the first word without an equals sign, which is the program.
    return Words{"env", "XDG_DATA_HOME=" + data.path()} + variables + Words{built("tests/headless")};
  };
  expect_uploads_after_cleanings(program, stick.path(), data / kIdentifier, kHashedId);
}

TEST_F(StatisticsUpload, FollowsEachCleaningUnderWine) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const Wine wine;
  wine.add_drive('e', stick.path(), stick.device());
  const std::string guid = "6f9e4c1a-11d2-4b7e-9c55-0123456789ab";
  // Set before the program starts. Under Wine this value is the machine's ID, and it is expected
  // in the body as it is, while the Linux test expects the hashed form.
  tool(wine.command({"reg", "add", R"(HKLM\SOFTWARE\Microsoft\Cryptography)", "/f", "/v", "MachineGuid", "/d", guid}));
  expect_uploads_after_cleanings([&](const Words& variables) { return wine.headless(variables); }, "E:\\",
                                 wine.data_folder(), guid);
}

}  // namespace
}  // namespace morvane::test
