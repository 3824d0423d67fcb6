/*
 * Runs the application's commands on JSON text instead of a window. `post` turns a message into a
 * call, and its answer leaves through `send_`, as do the events of `emit`.
 */
#include "support/headless_app.h"

#include "app/commands/command_table.h"

namespace morvane::test {

HeadlessApp::HeadlessApp(platform::System& system, const std::string& data_folder,
                         std::function<void(const std::string&)> send)
    : system_(system), send_(std::move(send)), state_(must(setup_app(system, data_folder))) {}

HeadlessApp::~HeadlessApp() {
  // Clearing the vector joins its threads, so the jobs are stopped first; a running one would hold
  // the exit up.
  stop_jobs(*state_);
  tasks_.lock()->clear();
}

void HeadlessApp::post(std::string_view message) {
  const Json call = must(Json::parse(message));
  const auto command = member<std::string>(call, "command");
  // The closure owns a copy of the id, so an answer may come after `post` has returned, but not
  // after this object is gone.
  const auto resolve = [this, id = member(call, "id")](const Result<Json>& answer) {
    const Json::Member outcome =
        answer ? Json::Member{"value", *answer} : Json::Member{"error", answer.error().message};
    send_(Json(Json::Object{{"id", id}, outcome}).dump());
  };
  if (!handle_invoke(*this, system_, *state_, {command, member(call, "arguments"), resolve})) {
    // Without this answer, a caller waiting for the id would wait in vain.
    resolve(fail("(not handled)"));
  }
}

void HeadlessApp::emit(std::string_view event, const Json& payload) {
  send_(Json(Json::Object{{"event", event}, {"payload", payload}}).dump());
}

Result<> HeadlessApp::spawn(std::function<void()> task) {
  tasks_.lock()->emplace_back(std::move(task));
  return {};
}

std::optional<std::string> HeadlessApp::pick_folder(const std::string& /*title*/,
                                                    const std::optional<std::string>& /*start_folder*/) {
  return std::nullopt;
}

void HeadlessApp::exit(std::optional<platform::Command> successor) {
  emit("(exit)", successor ? Json::Object{{"program", successor->program}, {"arguments", to_json(successor->arguments)}}
                           : Json());
}

}  // namespace morvane::test
