/*
 * Speaks the program's JSON protocol from the test's side. Calls go out through `send`, while
 * answers and events arrive through `receive` in one list that is only appended to, so positions
 * in it stay valid. Waiting means fetching and searching that list: answers are found by their id,
 * the ends of jobs by their event names behind the last one taken.
 */
#include "support/app_client.h"

#include <algorithm>

namespace morvane::test {
namespace {

bool has(const Json& message, std::string_view key, const Json& value) {
  const Json* found = message.find(key);
  return found && *found == value;
}

}  // namespace

Result<Json> AppClient::call(std::string_view command, Json::Object arguments) {
  return await_answer(begin_call(command, std::move(arguments)));
}

std::uint64_t AppClient::begin_call(std::string_view command, Json arguments) {
  send(Json(Json::Object{{"id", ++last_id_}, {"command", command}, {"arguments", std::move(arguments)}}).dump());
  return last_id_;
}

Result<Json> AppClient::await_answer(std::uint64_t id) {
  // The search begins at 0, since the answer may have arrived while something else was awaited.
  const std::size_t position =
      await_message("the answer came", 0, [&](const Json& next) { return has(next, "id", id); });
  const Json answer = messages_.lock()->at(position);
  if (answer.find("error")) return fail("{}", member<std::string>(answer, "error"));
  return member(answer, "value");
}

bool AppClient::answered(std::uint64_t id) {
  // Looks once and does not wait.
  fetch_messages();
  return std::ranges::any_of(*messages_.lock(), [&](const Json& message) { return has(message, "id", id); });
}

Result<Json> AppClient::await_job(std::string_view job) {
  const std::string finished = fmt::format("{}-finished", job);
  const std::string failed = fmt::format("{}-failed", job);
  // Starts behind the end of the last job, so a second run of the same job does not find the first
  // one's event. Ends that lie before that point are skipped, so jobs have to be awaited in the
  // order in which they end.
  const std::size_t position = await_message("the job ended", after_last_job_, [&](const Json& next) {
    return has(next, "event", finished) || has(next, "event", failed);
  });
  after_last_job_ = position + 1;
  const Json event = messages_.lock()->at(position);
  if (has(event, "event", failed)) return fail("{}", member<std::string>(event, "payload"));
  return member(event, "payload");
}

Result<Json> AppClient::run_job(std::string_view job, std::string_view command, const Json::Object& arguments) {
  Result<Json> started;
  wait_until("the slots were free", [&] {
    started = call(command, arguments);
    // Only these two refusals are tried again. Any other outcome stops the waiting, and `must`
    // then deals with it.
    return !failure_of(started).starts_with("Wait until") && !failure_of(started).ends_with("already running.");
  });
  must(std::move(started));
  return await_job(job);
}

std::vector<Json> AppClient::events(std::string_view name) {
  std::vector<Json> payloads;
  for (const Json& message : messages()) {
    if (has(message, "event", name)) payloads.push_back(member(message, "payload"));
  }
  return payloads;
}

void AppClient::receive(std::string_view message) {
  messages_.lock()->push_back(must(Json::parse(message)));
}

std::size_t AppClient::await_message(std::string_view what, std::size_t start,
                                     const std::function<bool(const Json&)>& matches) {
  // Fetching comes before the lock, because `receive` takes the same one. `start` keeps its place
  // between rounds, so a message that did not match is not tested again.
  wait_until(what, [&] {
    fetch_messages();
    const auto messages = messages_.lock();
    while (start < messages->size() && !matches((*messages)[start])) ++start;
    return start < messages->size();
  });
  return start;
}

LocalApp::LocalApp(platform::System& system)
    : app_(system, data_folder_.path(), [this](const std::string& message) { receive(message); }) {
  // The removal of leftovers has to be over before the test goes on, so that the two do not
  // overlap.
  state().leftover_removal.join();
}

}  // namespace morvane::test
