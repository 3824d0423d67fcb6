#pragma once

#include "support/files.h"
#include "support/headless_app.h"

namespace morvane::test {

/// Plays the page: calls commands and collects events. Waiting in vain fails the test.
class AppClient {
 public:
  virtual ~AppClient() = default;

  Result<Json> call(std::string_view command, Json::Object arguments = {});
  /// The two halves of `call`, for a test that has something to do in between.
  std::uint64_t begin_call(std::string_view command, Json arguments);
  Result<Json> await_answer(std::uint64_t id);
  /// Whether the answer to that call has come, without waiting for it.
  [[nodiscard]] bool answered(std::uint64_t id);

  /// The payload of the next "<job>-finished", or the sentence of the next "<job>-failed".
  Result<Json> await_job(std::string_view job);
  /// Starts a job once the one before it has left its slot, and waits for its end.
  Result<Json> run_job(std::string_view job, std::string_view command, const Json::Object& arguments);

  /// The payloads of all events of this name so far.
  [[nodiscard]] std::vector<Json> events(std::string_view name);
  /// All answers and events so far, in order.
  [[nodiscard]] std::vector<Json> messages() { return *messages_.lock(); }

 protected:
  virtual void send(const std::string& message) = 0;
  void receive(std::string_view message);
  /// For a client whose messages do not come by themselves: receives those that are waiting.
  virtual void fetch_messages() {}

 private:
  /// The position of the first message from `start` on that `matches`, once there is one.
  std::size_t await_message(std::string_view what, std::size_t start, const std::function<bool(const Json&)>& matches);

  Guarded<std::vector<Json>> messages_;
  std::uint64_t last_id_ = 0;
  std::size_t after_last_job_ = 0;
};

/// The application inside the test's own process, on any `System`, with a data folder of its own.
class LocalApp final : public AppClient {
 public:
  /// Returns once the removal of leftovers has ended, so nothing uses `system` until the first call.
  explicit LocalApp(platform::System& system);

  [[nodiscard]] AppState& state() { return app_.state(); }

 private:
  void send(const std::string& message) override { app_.post(message); }

  TempFolder data_folder_;
  HeadlessApp app_;
};

}  // namespace morvane::test
