#pragma once

#include "app/context.h"
#include "app/outcome.h"

// Turns a plain function into a row of the command table: its parameters say how the arguments are read, and its
// result how the answer is written.

namespace morvane {

enum class Runs {
  /// Short work, done before the next call is taken.
  InCall,
  /// Work that waits for a disk, the network or the user.
  AsTask,
  /// A task that ends the application when it succeeds. Only its failure is answered: the page ends with the process.
  AsTaskThatEnds,
};

struct Command {
  std::string_view name;
  Runs runs;
  std::function<Result<Json>(const Context&, const Json& arguments)> body;
};

/// Only a std::optional may be missing.
template <class T>
Result<> read_argument(std::string_view command, const Json& arguments, std::string_view key, T& value) {
  const auto refuse = [&](const std::string& reason) {
    return fail("invalid args `{}` for command `{}`: {}", key, command, reason);
  };
  if (arguments.get_if<Json::Array>()) {
    return refuse(
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key));
  }
  const Json* sent = arguments.find(key);
  Result<T> read = from_json<T>(sent ? *sent : Json());
  if (!read)
    return refuse(sent ? read.error().message : fmt::format("command {} missing required key {}", command, key));
  value = *std::move(read);
  return {};
}

/// `keys` name the parameters of `body` after the context. The first argument that cannot be read ends the call.
template <class Answer, class... Parameters, class... Keys>
Command command(std::string_view name, Runs runs, Result<Answer> (*body)(const Context&, Parameters...), Keys... keys) {
  return {name, runs, [=](const Context& context, [[maybe_unused]] const Json& arguments) {
            const auto read_and_run = [&](std::decay_t<Parameters>... values) -> Result<Json> {
              Result<> read;
              ((read = read ? read_argument(name, arguments, keys, values) : read), ...);
              TRY(read);
              return to_json_outcome(body(context, std::move(values)...));
            };
            return read_and_run(std::decay_t<Parameters>{}...);
          }};
}

}  // namespace morvane
