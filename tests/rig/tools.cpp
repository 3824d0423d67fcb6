/*
 * Runs programs for the tests, either to their end or beside the test. `run` hands back whatever
 * exit code the program had, while `tool` builds on it and gives up on any code but 0. A `Child`
 * is spawned with pipes as its standard input and output, and a reader thread cuts that output
 * into lines. `kill` and the destructor both lead to `finish`, which closes the input, collects
 * the exit code and then stops the reader.
 */
#include "rig/tools.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/linux/posix.h"

namespace morvane::test {
namespace {

using platform::fd;
using platform::Handle;

// Both ends close on exec, so programs started later do not inherit them. A stray copy of a
// writing end would keep its reader from seeing the end of the input.
std::pair<Handle, Handle> reading_and_writing_ends() {
  int ends[2];
  must(platform::check(pipe2(ends, O_CLOEXEC)));
  return {Handle(ends[0]), Handle(ends[1])};
}

/// A daemon that the child started can keep the pipe open, so this also ends when told to and nothing is waiting.
void read_lines(const std::stop_token& stop, Handle pipe, const std::function<void(std::string_view)>& on_line) {
  std::string text;
  std::array<char, 65536> piece;
  for (;;) {
    // Asked before polling, so that output from before the stop is still read: from then on polls
    // do not wait, and the first that finds nothing ends the loop.
    const bool last_round = stop.stop_requested();
    pollfd waiting{fd(pipe), POLLIN};
    if (poll(&waiting, 1, last_round ? 0 : 50) <= 0) {
      if (last_round) return;
      continue;
    }
    const ssize_t count = read(fd(pipe), piece.data(), piece.size());
    if (count <= 0) return;
    text.append(piece.data(), count);
    // From "a\nb" this hands on "a" and keeps "b" until its line break arrives. Without `on_line`
    // the output is still read, or a full pipe would block the child.
    for (std::size_t end = 0; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      if (on_line) on_line(std::string_view(text).substr(0, end));
    }
  }
}

}  // namespace

Words operator+(Words first, const Words& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

platform::ProcessOutcome run(const Words& words) {
  auto outcome = platform::run_process({words.front(), {words.begin() + 1, words.end()}});
  if (!outcome) give_up(words.front() + ": " + outcome.error().message);
  return *std::move(outcome);
}

std::string tool(const Words& words) {
  platform::ProcessOutcome outcome = run(words);
  if (outcome.exit_code != 0) {
    give_up(fmt::format("{} ended with {}:\n{}{}", fmt::join(words, " "), outcome.exit_code, outcome.output,
                        outcome.error_output));
  }
  return std::move(outcome.output);
}

bool same_content(const std::string& path, const std::string& other_path) {
  return run({"cmp", path, other_path}).exit_code == 0;
}

Handle open_for_reading(const std::string& path) {
  return must(platform::own(open(path.c_str(), O_RDONLY | O_CLOEXEC)));
}

Child::Child(const Words& words, std::function<void(std::string_view)> on_line) {
  auto [its_input, our_input] = reading_and_writing_ends();
  auto [our_output, its_output] = reading_and_writing_ends();
  // The one element more stays null, which ends the argument list.
  std::vector<char*> arguments(words.size() + 1);
  std::ranges::transform(words, arguments.begin(),
                         [](const std::string& word) { return const_cast<char*>(word.c_str()); });

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd(its_input), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fd(its_output), STDOUT_FILENO);
  const int failure = posix_spawnp(&id_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) give_up(words.front() + ": " + platform::os_error(failure).error().message);

  input_ = std::move(our_input);
  reader_ = std::jthread(read_lines, std::move(our_output), std::move(on_line));
}

Child::~Child() {
  kill();
}

void Child::write_line(const std::string& line) {
  const std::string text = line + '\n';
  must(platform::write_until_done(as_bytes(text), [&](ByteView rest) {
    return platform::transferred(write(fd(input_), rest.data(), rest.size()));
  }));
}

int Child::finish() {
  input_ = {};
  wait_until("the child process ended", [&] {
    int status = 0;
    // A collected process id can be given to another process, so it is not waited for again. A
    // child ended by a signal counts as -1.
    if (!exit_code_ && waitpid(id_, &status, WNOHANG) == id_) exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_code_.has_value();
  });
  // Assigning an empty thread requests the stop and joins, so `on_line` is not called after this.
  reader_ = {};
  return *exit_code_;
}

void Child::kill() {
  if (!exit_code_) ::kill(id_, SIGKILL);
  finish();
}

}  // namespace morvane::test
