#include "frame/bridge.h"

#include "base/record.h"

namespace morvane::frame {
namespace {

/// The frame's own commands have names of this form. The page is granted just one of them.
constexpr std::string_view kFramePrefix = "plugin:";
constexpr std::string_view kListen = "plugin:event|listen";

struct CallMessage {
  std::uint64_t id = 0;
  std::string command;
  Json arguments;

  static constexpr auto fields() {
    return std::tuple{field("id", &CallMessage::id), field("command", &CallMessage::command),
                      field("arguments", &CallMessage::arguments)};
  }
};

struct Subscription {
  std::string event;

  static constexpr auto fields() { return std::tuple{field("event", &Subscription::event)}; }
};

std::string answer_message(std::uint64_t id, const Result<Json>& answer) {
  if (!answer) return fmt::format(R"({{"id":{},"error":{}}})", id, Json(answer.error().message).dump());
  return fmt::format(R"({{"id":{},"value":{}}})", id, answer->dump());
}

}  // namespace

void Bridge::receive(std::string_view message) {
  std::optional<CallMessage> sent = read_record<CallMessage>(message);
  if (!sent) return;
  Call call{std::move(sent->command), std::move(sent->arguments),
            [this, id = sent->id](const Result<Json>& answer) { send_(answer_message(id, answer)); }};
  if (call.command.starts_with(kFramePrefix)) return call.resolve(run_frame_command(call));

  const std::scoped_lock lock(mutex_);
  calls_.push_back(std::move(call));
  changed_.notify_one();
}

Result<Json> Bridge::run_frame_command(const Call& call) {
  if (call.command != kListen) return fail("Command {} not allowed", call.command);
  std::string event = TRY(from_json<Subscription>(call.arguments)).event;
  subscriptions_.lock()->insert(std::move(event));
  return Json();
}

void Bridge::serve(const CommandHandler& handler) {
  while (const std::optional<Call> call = await_call()) {
    if (!handler(*call)) call->resolve(fail("Command {} not found", call->command));
  }
}

std::optional<Call> Bridge::await_call() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !calls_.empty(); });
  if (closed_) return std::nullopt;
  Call call = std::move(calls_.front());
  calls_.pop_front();
  return call;
}

void Bridge::close() {
  const std::scoped_lock lock(mutex_);
  closed_ = true;
  changed_.notify_one();
}

void Bridge::emit(std::string_view event, const Json& payload) {
  if (!subscriptions_.lock()->contains(event)) return;
  send_(fmt::format(R"({{"event":{},"payload":{}}})", Json(event).dump(), payload.dump()));
}

}  // namespace morvane::frame
