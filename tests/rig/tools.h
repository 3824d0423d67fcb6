#pragma once

#include <sys/types.h>

#include <functional>
#include <thread>

#include "platform/handle.h"
#include "platform/process.h"
#include "support/app_client.h"

namespace morvane::test {

/// A program and its arguments.
using Words = std::vector<std::string>;

[[nodiscard]] Words operator+(Words first, const Words& rest);

/// Runs a program to its end.
platform::ProcessOutcome run(const Words& words);
/// The same for one that has to succeed; gives its standard output.
std::string tool(const Words& words);

[[nodiscard]] bool same_content(const std::string& path, const std::string& other_path);

/// Keeps a file, folder or device open.
[[nodiscard]] platform::Handle open_for_reading(const std::string& path);

/// A program that runs beside the test. It is killed when it is still there at the end.
class Child {
 public:
  /// `on_line` gets each line of its standard output, on another thread.
  explicit Child(const Words& words, std::function<void(std::string_view)> on_line = {});
  ~Child();

  [[nodiscard]] pid_t id() const { return id_; }
  void write_line(const std::string& line);
  /// Closes its input and gives its exit code once it has ended.
  int finish();
  void kill();

 private:
  pid_t id_ = 0;
  std::optional<int> exit_code_;
  platform::Handle input_;
  std::jthread reader_;
};

/// The application as a process of its own; `words` start the stand-in "headless" on either system.
class RemoteApp final : public AppClient {
 public:
  explicit RemoteApp(const Words& words) : process_(words, [this](std::string_view line) { receive(line); }) {}

  [[nodiscard]] Child& process() { return process_; }

 private:
  void send(const std::string& message) override { process_.write_line(message); }

  Child process_;
};

}  // namespace morvane::test
