#include "frame/application.h"

#include <cstdlib>
#include <thread>

#include "platform/environment.h"

namespace morvane::frame {
namespace {

constexpr int kFailedStart = 101;

[[noreturn]] void end_with_failure(int exit_code, std::string_view what, const Error& reason) {
  platform::print_error_line(fmt::format("{}: {}", what, reason.message));
  platform::end_process(exit_code);
}

}  // namespace

Application::Application(Configuration configuration)
    : configuration_(std::move(configuration)),
      bridge_([this](std::string message) { window_->send(std::move(message)); }) {}

Result<> Application::open_window() {
  window_ = TRY(Window::open(configuration_, [this](std::string_view message) { bridge_.receive(message); }));
  return {};
}

void Application::run(const Hooks& hooks) {
  Result<> ready = hooks.setup();
  if (ready) ready = spawn([&] { bridge_.serve(hooks.handle_call); });
  if (!ready) abort_start("Failed to setup app: error encountered during setup hook", ready.error());
  hooks.on_run_event(RunEvent::Ready);

  const auto wind_up = [&] {
    bridge_.close();
    hooks.on_run_event(RunEvent::Exit);
  };
  window_->run([&] {
    wind_up();
    platform::end_process(EXIT_SUCCESS);
  });
  wind_up();

  if (const std::optional<platform::Command> successor = *successor_.lock()) {
    const Result<> started = platform::start_detached(*successor);
    if (!started) end_with_failure(EXIT_FAILURE, "could not start " + successor->program, started.error());
  }
  platform::end_process(EXIT_SUCCESS);
}

void Application::emit(std::string_view event, const Json& payload) {
  bridge_.emit(event, payload);
}

Result<> Application::spawn(std::function<void()> task) {
  try {
    std::thread(std::move(task)).detach();
  } catch (const std::system_error& fault) {
    return fail("The work could not be started: {}", fault.what());
  }
  return {};
}

std::optional<std::string> Application::pick_folder(const std::string& title,
                                                    const std::optional<std::string>& start_folder) {
  return window_->pick_folder(title, start_folder);
}

void Application::exit(std::optional<platform::Command> successor) {
  *successor_.lock() = std::move(successor);
  window_->close();
}

void abort_start(std::string_view what, const Error& reason) {
  end_with_failure(kFailedStart, what, reason);
}

}  // namespace morvane::frame
