#include "rig/display.h"

#include <png.h>
#include <xcb/xcb.h>

namespace morvane::test {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connect(const std::string& display) {
  return {xcb_connect(display.c_str(), nullptr), xcb_disconnect};
}

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> take(Reply* reply) {
  if (!reply) give_up("The X server does not answer.");
  return {reply, std::free};
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  const auto request = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  return take(xcb_intern_atom_reply(connection, request, nullptr))->atom;
}

/// Four bytes for each pixel: blue, green, red and one that means nothing.
Bytes read_screen(xcb_connection_t* connection, xcb_rectangle_t area) {
  const xcb_window_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto request =
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen, area.x, area.y, area.width, area.height, ~0U);
  const auto image = take(xcb_get_image_reply(connection, request, nullptr));
  const std::uint8_t* pixels = xcb_get_image_data(image.get());
  return {pixels, pixels + xcb_get_image_data_length(image.get())};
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

void Display::save_screenshot(const std::string& title, const std::string& png_path) const {
  const Connection server = connect(name_);
  const auto place =
      take(xcb_get_geometry_reply(server.get(), xcb_get_geometry(server.get(), await_window(title)), nullptr));
  Bytes pixels = read_screen(server.get(), {place->x, place->y, place->width, place->height});
  for (std::size_t opacity = 3; opacity < pixels.size(); opacity += 4) pixels[opacity] = 0xFF;
  png_image image{
      .version = PNG_IMAGE_VERSION, .width = place->width, .height = place->height, .format = PNG_FORMAT_BGRA};
  if (!png_image_write_to_file(&image, png_path.c_str(), 0, pixels.data(), 0, nullptr)) give_up(image.message);
}

void Display::await_colour(std::int16_t x, std::int16_t y) const {
  constexpr int kLeastSpread = 40;
  constexpr int kLooks = 60'000;
  const Connection server = connect(name_);
  for (int look = 0; look < kLooks; ++look) {
    const Bytes pixel = read_screen(server.get(), {x, y, 1, 1});
    const auto [darkest, brightest] = std::minmax({pixel[0], pixel[1], pixel[2]});
    if (brightest - darkest >= kLeastSpread) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  give_up("The pixel never had a colour.");
}

void Display::close_window(const std::string& title) const {
  const std::uint32_t window = await_window(title);
  const Connection server = connect(name_);
  const xcb_client_message_event_t request{.response_type = XCB_CLIENT_MESSAGE,
                                           .format = 32,
                                           .window = window,
                                           .type = atom(server.get(), "WM_PROTOCOLS"),
                                           .data = {.data32 = {atom(server.get(), "WM_DELETE_WINDOW")}}};
  if (xcb_request_check(server.get(), xcb_send_event_checked(server.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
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
