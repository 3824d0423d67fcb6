#pragma once

#include <memory>

#include "frame/windows/com.h"

namespace morvane::frame {

/// Handles the messages of this thread until one of them ends the loop.
class MessageLoop {
 public:
  void run() const {
    MSG message;
    while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  /// Also holds for a loop that does not run yet.
  void end() {
    ended_ = true;
    // A message that another thread sends is handled inside GetMessage, which would go on waiting.
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }

 private:
  bool ended_ = false;
};

/// Gives `start` a `Completion` handler and handles messages until that is called. `Value` keeps what it was given.
template <class Completion, class Value, class Start>
Result<Value> await_completion(Start start) {
  struct Outcome {
    MessageLoop loop;
    HRESULT status = E_ABORT;
    Value value{};
  };
  // The handler belongs to whoever got it, and may outlive this call.
  const auto outcome = std::make_shared<Outcome>();
  const auto completion = Completion::make([outcome](HRESULT status, auto value) {
    outcome->status = status;
    outcome->value = value;
    outcome->loop.end();
  });
  TRY(check_status(start(completion.Get())));
  outcome->loop.run();
  TRY(check_status(outcome->status));
  return std::move(outcome->value);
}

}  // namespace morvane::frame
