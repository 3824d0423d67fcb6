#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "platform/process.h"

namespace morvane::frame {

/// One call of the page.
struct Call {
  std::string command;
  Json arguments;
  /// Answers the call, once and from any thread. Of a failure the page gets the message.
  std::function<void(const Result<Json>&)> resolve;
};

/// Takes a call; false when no command has its name. Calls arrive one after the other, never on the window's thread.
using CommandHandler = std::function<bool(Call)>;

/// What commands and jobs can ask of the running application, from any thread.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  /// Sends an event to the page without waiting for it. Events and answers arrive in the order they were sent.
  virtual void emit(std::string_view event, const Json& payload) = 0;

  /// Runs `task`, which may block, beside everything else. The exit does not wait for it.
  virtual Result<> spawn(std::function<void()> task) = 0;

  /// Shows the system's folder picker and waits until the user closes it.
  virtual std::optional<std::string> pick_folder(const std::string& title,
                                                 const std::optional<std::string>& start_folder) = 0;

  /// Ends the event loop, without waiting for that. After the orderly exit and the frame's clean-up, `successor` is
  /// started when there is one, and the process ends.
  virtual void exit(std::optional<platform::Command> successor) = 0;
};

}  // namespace morvane::frame
