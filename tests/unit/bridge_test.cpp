#include "frame/bridge.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "frame/task_queue.h"
#include "support/app_client.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A bridge with the threads that it has in the application: one for the calls, and the window's.
class BridgedPage final : public AppClient {
 public:
  explicit BridgedPage(frame::CommandHandler handler)
      : calls_([this, serve = std::move(handler)] { bridge.serve(serve); }) {}
  ~BridgedPage() override { bridge.close(); }

  frame::Bridge bridge{
      [this](std::string message) { tasks_.post([this, text = std::move(message)] { receive(text); }); }};

 private:
  void send(const std::string& message) override { bridge.receive(message); }
  /// The test's thread is the window's. It only looks at its tasks when it was woken.
  void fetch_messages() override {
    if (woken_.exchange(false)) tasks_.run_pending();
  }

  std::atomic<bool> woken_ = false;
  frame::TaskQueue tasks_{[this] { woken_ = true; }};
  std::jthread calls_;
};

bool echo(const frame::Call& call) {
  if (call.command == "echo") call.resolve(call.arguments);
  return call.command == "echo";
}

TEST(Bridge, GrantsThePageOnlyItsCommandsAndTheSubscription) {
  BridgedPage page(echo);
  const std::pair<const char*, const char*> refusals[] = {
      {"Echo", "Command Echo not found"},
      {"echo ", "Command echo  not found"},
      {"plugin:dialog|open", "Command plugin:dialog|open not allowed"},
      {"plugin:updater|check", "Command plugin:updater|check not allowed"},
      {"plugin:event|emit", "Command plugin:event|emit not allowed"},
      {"plugin:event|listen", "missing field `event`"},
  };
  for (const auto& [command, sentence] : refusals) EXPECT_EQ(failure_of(page.call(command)), sentence);

  page.bridge.emit("tick", 1);
  must(page.call("plugin:event|listen", {{"event", "tick"}}));
  page.bridge.emit("tick", 2);
  page.bridge.emit("tock", 3);
  EXPECT_EQ(must(page.call("echo", {{"a", "\"\n"}})), Json(Json::Object{{"a", "\"\n"}}));
  EXPECT_THAT(page.events("tick"), ElementsAre(Json(2)));
  EXPECT_THAT(page.events("tock"), IsEmpty());
}

TEST(Bridge, DropsWhatIsNoCall) {
  BridgedPage page(echo);
  const std::string malformed[] = {"",
                                   "null",
                                   R"({"id":7,"command":"echo","arguments":{})",
                                   R"({"command":"echo","arguments":{}})",
                                   R"({"id":"7});alert(1","command":"echo","arguments":{}})",
                                   R"({"id":7,"command":7,"arguments":{}})",
                                   R"({"id":7,"command":"echo","command":"other","arguments":{}})",
                                   std::string(100'000, '[')};
  for (const std::string& message : malformed) page.bridge.receive(message);
  must(page.call("echo"));
  EXPECT_EQ(page.messages().size(), 1u);
}

TEST(Bridge, KeepsEachJobsEventsInOrderBehindItsAnswer) {
  constexpr std::uint64_t kJobs = 8;
  constexpr std::uint64_t kSteps = 200;
  std::vector<std::jthread> jobs;
  std::optional<BridgedPage> page;
  page.emplace([&](const frame::Call& call) {
    if (call.command == "start") {
      jobs.emplace_back([&page, call] {
        call.resolve(Json::Array{call.arguments, 0});
        for (std::uint64_t step = 1; step <= kSteps; ++step)
          page->bridge.emit("step", Json::Array{call.arguments, step});
      });
    } else {
      jobs.clear();
      call.resolve(Json());
    }
    return true;
  });
  must(page->call("plugin:event|listen", {{"event", "step"}}));
  for (std::uint64_t job = 0; job < kJobs; ++job) page->begin_call("start", job);
  must(page->call("join"));

  std::vector<std::uint64_t> next_step(kJobs);
  for (const Json& message : page->messages()) {
    const Json report = member(message, message.find("event") ? "payload" : "value");
    if (report.is_null()) continue;
    const auto [job, step] = must(from_json<std::array<std::uint64_t, 2>>(report));
    ASSERT_EQ(step, next_step.at(job)++) << "job " << job;
  }
  EXPECT_THAT(next_step, testing::Each(kSteps + 1));
}

TEST(Bridge, ClosesWithoutWaitingForACommandAndStartsNoOther) {
  std::promise<void> entered;
  std::promise<void> released;
  std::vector<std::string> handled;
  {
    BridgedPage page([&](const frame::Call& call) {
      handled.push_back(call.command);
      if (handled.size() == 1) {
        entered.set_value();
        released.get_future().wait();
      }
      return true;
    });
    page.begin_call("slow", {});
    page.begin_call("format", {});
    entered.get_future().wait();
    must(page.call("plugin:event|listen", {{"event", "tick"}}));
    page.bridge.close();
    released.set_value();
  }
  EXPECT_THAT(handled, ElementsAre("slow"));
}

}  // namespace
}  // namespace morvane::test
