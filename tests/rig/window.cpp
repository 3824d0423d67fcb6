#include "rig/window.h"

#include <csignal>

namespace morvane::test {
namespace {

constexpr const char* kPickerTitle = "Save recovered files in";

/// The driver tells nothing of the process that it starts, so a shell keeps the record, in the folder $0.
constexpr const char* kRecordingShell = R"(
  exec 2>"$0/errors"
  "$@" &
  echo $! >"$0/id"
  wait $!
  echo $? >"$0/ending" && mv "$0/ending" "$0/exit-code"
)";

Words program_of(const Display& display, const Launch& launch) {
  const bool out_of_reach = launch.user && launch.executable.starts_with(built(""));
  const Words words = Words{"env", display.variable()} + launch.environment +
                      Words{out_of_reach ? launch.user->install(launch.executable) : launch.executable} +
                      launch.arguments + Words{"--automation"};
  return launch.user ? launch.user->command(words) : words;
}

std::string element(std::string_view selector) {
  return fmt::format("document.querySelector({})", Json(selector).dump());
}

std::string is_drawn(std::string_view selector) {
  return element(selector) + "?.getClientRects().length > 0";
}

}  // namespace

Window::Window(const Display& display, const Launch& launch) : display_(display) {
  const Result<> started =
      driver_.start_session(Words{"/bin/sh", "-c", kRecordingShell, folder_.path()} + program_of(display, launch));
  if (!started) give_up(started.error().message + "\n" + error_output());
  // Until the page has replaced the empty document, a script can be lost with that.
  wait_until("the page was loaded", [&] {
    const Json script = "return Boolean(window.morvaneBridge) && document.readyState === 'complete'";
    return driver_.post("/execute/sync", {{"script", script}, {"args", Json::Array{}}}).value_or(false) == Json(true);
  });
}

Window::~Window() {
  if (has_ended()) return;
  ::kill(std::stoi(get_file(folder_ / "id")), SIGKILL);
  std::ignore = exit_code();
}

Json Window::evaluate(std::string_view script, Json::Array arguments) {
  // As a text, because the driver reorders the keys of an object and has its own idea of numbers.
  const std::string wrapped = fmt::format(
      "return (async function () {{ {} }})(...JSON.parse(arguments[0])).then((value) => JSON.stringify(value ?? null))",
      script);
  const Json text = must(
      driver_.post("/execute/sync", {{"script", wrapped}, {"args", Json::Array{Json(std::move(arguments)).dump()}}}));
  return must(Json::parse(must(from_json<std::string>(text))));
}

void Window::await_condition(std::string_view expression) {
  wait_until(expression, [&] { return evaluate(fmt::format("return Boolean({})", expression)) == Json(true); });
}

bool Window::shows(std::string_view selector) {
  return evaluate("return " + is_drawn(selector)) == Json(true);
}

void Window::await_element(std::string_view selector) {
  await_condition(is_drawn(selector));
}

std::string Window::text_of(std::string_view selector) {
  return await_text(selector, "");
}

std::string Window::await_text(std::string_view selector, std::string_view part) {
  const std::string script = fmt::format("return {} ? {}.innerText : null", is_drawn(selector), element(selector));
  std::optional<std::string> text;
  try {
    wait_until(fmt::format("{} showed \"{}\"", selector, part), [&] {
      text = must(from_json<std::optional<std::string>>(evaluate(script)));
      return text && text->contains(part);
    });
  } catch (const std::runtime_error& failure) {
    give_up(fmt::format("{}\nIt showed: {}", failure.what(), text.value_or("(nothing)")));
  }
  return *text;
}

std::string Window::usable_element(std::string_view selector) {
  await_condition(fmt::format("{} && !{}.matches(':disabled')", is_drawn(selector), element(selector)));
  // The driver does not scroll to what is half hidden.
  evaluate(element(selector) + ".scrollIntoView({ block: 'nearest' })");
  const Json found = must(driver_.post("/element", {{"using", "css selector"}, {"value", selector}}));
  return "/element/" + member<std::string>(found, "element-6066-11e4-a52e-4f735466cecf");
}

void Window::click(std::string_view selector) {
  const Result<Json> clicked = driver_.post(usable_element(selector) + "/click");
  if (!clicked) give_up(fmt::format("{} could not be clicked: {}", selector, clicked.error().message));
}

void Window::type(std::string_view selector, std::string_view text) {
  const std::string field = usable_element(selector);
  must(driver_.post(field + "/clear"));
  must(driver_.post(field + "/value", {{"text", text}}));
}

void Window::select(std::string_view selector, std::string_view value) {
  usable_element(selector);
  const std::string option = fmt::format("{} option[value={}]", selector, Json(value).dump());
  await_condition(element(option));
  // The list itself is a menu of the toolkit, which the driver cannot reach.
  evaluate(fmt::format(R"(
    const list = {};
    list.value = arguments[0];
    for (const type of ["input", "change"]) list.dispatchEvent(new Event(type, {{ bubbles: true }}));)",
                       element(selector)),
           {value});
}

void Window::save_screenshot(const std::string& png_path) {
  // The screen lags behind the page. The driver's own screenshot never answers for a view that draws without the GPU.
  evaluate("for (let frame = 0; frame < 4; ++frame) await new Promise(requestAnimationFrame)");
  display_.save_screenshot(kTitle, png_path);
}

void Window::listen(const Words& event_names) {
  evaluate(R"(
    window.received ??= [];
    for (const name of arguments[0]) await morvaneBridge.listen(name, (event) => received.push(event));)",
           {to_json(event_names)});
}

void Window::send(const std::string& message) {
  evaluate(R"(
    window.received ??= [];
    const { id, command, arguments: values } = JSON.parse(arguments[0]);
    morvaneBridge.invoke(command, values).then(
      (value) => received.push({ id, value }),
      (error) => received.push({ id, error }));)",
           {message});
}

void Window::fetch_messages() {
  for (const Json& message : must(from_json<Json::Array>(evaluate("return window.received?.splice(0) ?? []")))) {
    receive(message.dump());
  }
}

void Window::pick_folder(const std::string& path) {
  // The picker changes its folder in the background and can lose keys meanwhile, so it gets time, and further tries.
  const auto press = [&](const Words& keys) {
    if (display_.try_keyboard(kPickerTitle, keys)) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  display_.await_window(kPickerTitle);
  wait_until("the picker took the path", [&] {
    // It takes no path while it shows the recent files. Delete drops what it has offered as a completion.
    press({"key", "alt+Home"});
    press({"key", "ctrl+l", "ctrl+a"});
    press({"type", path});
    press({"key", "Delete"});
    for (int tries = 0; tries < 10; ++tries) press({"key", "alt+o"});
    return !display_.shows(kPickerTitle);
  });
}

void Window::confirm_picker() {
  // It ignores the key until it has looked at the folder.
  display_.await_window(kPickerTitle);
  wait_until("the picker was closed", [&] { return !display_.try_keyboard(kPickerTitle, {"key", "alt+o"}); });
}

void Window::cancel_picker() {
  display_.close_window(kPickerTitle);
  wait_until("the picker was closed", [&] { return !display_.shows(kPickerTitle); });
}

bool Window::has_ended() const {
  return platform::path_exists(folder_ / "exit-code");
}

int Window::exit_code() const {
  wait_until("the program ended", [&] { return has_ended(); });
  return std::stoi(get_file(folder_ / "exit-code"));
}

}  // namespace morvane::test
