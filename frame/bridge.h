#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

#include "base/guarded.h"
#include "frame/app_handle.h"

namespace morvane::frame {

/// The native end of the page's `morvaneBridge`. Every message is one JSON text: the page sends
/// {"id","command","arguments"} and gets {"id","value"}, {"id","error"} and {"event","payload"}.
class Bridge {
 public:
  /// `send` takes a message for the page. It is called from any thread, keeps the order and does not wait.
  explicit Bridge(std::function<void(std::string)> send) : send_(std::move(send)) {}

  /// Takes a message of the page without waiting for any command. One that is not a call is dropped.
  void receive(std::string_view message);

  /// Hands the calls to `handler`, one after the other, until the bridge is closed.
  void serve(const CommandHandler& handler);
  /// No further call is handed on. One that is being handled is not waited for.
  void close();

  /// Sends an event, if the page has subscribed to it.
  void emit(std::string_view event, const Json& payload);

 private:
  Result<Json> run_frame_command(const Call& call);
  std::optional<Call> await_call();

  std::function<void(std::string)> send_;
  Guarded<std::set<std::string, std::less<>>> subscriptions_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Call> calls_;
  bool closed_ = false;
};

/// The script that gives a document its `morvaneBridge`. `transport` is the web view's share of it, a JavaScript
/// object with `post(text)` and `onMessage(callback)`.
[[nodiscard]] std::string bridge_script(std::string_view transport);

}  // namespace morvane::frame
