#include "rig/display.h"

#include <xcb/xcb.h>

#include "base/scope_exit.h"

namespace morvane::test {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
      std::free);
  if (!reply) give_up("The X server does not answer.");
  return reply->atom;
}

}  // namespace

Display::Display()
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "2200x1700x24", "-noreset", "-nolisten", "tcp"},
              [this](std::string_view number) { *number_.lock() = number; }) {
  wait_until("the X server was ready", [&] { return !number_.lock()->empty(); });
  name_ = ":" + *number_.lock();
}

std::optional<std::uint32_t> Display::find_window(const std::string& title) const {
  const platform::ProcessOutcome found =
      run({"env", variable(), "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
  if (found.exit_code != 0) return std::nullopt;
  return std::stoul(found.output);
}

std::uint32_t Display::await_window(const std::string& title) const {
  std::optional<std::uint32_t> id;
  wait_until(fmt::format("the window \"{}\" was shown", title), [&] { return (id = find_window(title)).has_value(); });
  return *id;
}

std::string Display::describe(const std::string& title) const {
  return tool({"env", variable(), "xwininfo", "-stats", "-size", "-id", std::to_string(await_window(title))});
}

void Display::close_window(const std::string& title) const {
  const std::uint32_t window = await_window(title);
  xcb_connection_t* connection = xcb_connect(name_.c_str(), nullptr);
  const ScopeExit disconnect([&] { xcb_disconnect(connection); });
  const xcb_client_message_event_t request{.response_type = XCB_CLIENT_MESSAGE,
                                           .format = 32,
                                           .window = window,
                                           .type = atom(connection, "WM_PROTOCOLS"),
                                           .data = {.data32 = {atom(connection, "WM_DELETE_WINDOW")}}};
  if (xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                           reinterpret_cast<const char*>(&request)))) {
    give_up("The window could not be asked to close.");
  }
}

void Display::use_keyboard(const std::string& title, const Words& command) const {
  wait_until(fmt::format("the window \"{}\" had the keyboard", title), [&] { return try_keyboard(title, command); });
}

bool Display::try_keyboard(const std::string& title, const Words& command) const {
  const std::optional<std::uint32_t> window = find_window(title);
  if (!window) return false;
  const Words focus{"env", variable(), "LC_ALL=C.UTF-8", "xdotool", "windowfocus", std::to_string(*window)};
  return run(focus + command).exit_code == 0;
}

}  // namespace morvane::test
