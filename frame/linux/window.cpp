#include "frame/window.h"

#include <future>

#include "frame/linux/folder_picker.h"
#include "frame/linux/interface_fonts.h"
#include "frame/linux/web_view.h"
#include "frame/task_queue.h"

namespace morvane::frame {
namespace {

/// A window whose icon does not load simply has none.
void set_icon(GtkWindow* window, const std::string& image) {
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_data(image.data(), std::ssize(image), nullptr));
  const Owned<GdkPixbuf> icon(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
}

gboolean run_tasks(void* tasks) {
  static_cast<TaskQueue*>(tasks)->run_pending();
  return G_SOURCE_REMOVE;
}

class LinuxWindow final : public Window {
 public:
  LinuxWindow(const Configuration& configuration, Receiver receive)
      : view_(configuration, std::move(receive)), window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
    // First, so that WebKit's processes start while the window is being made.
    view_.load_page();

    const WindowSettings& settings = configuration.window;
    gtk_window_set_title(window_, settings.title.c_str());
    gtk_window_set_default_size(window_, settings.size.width, settings.size.height);
    gtk_widget_set_size_request(view_.widget(), settings.least_size.width, settings.least_size.height);
    set_icon(window_, find_asset(configuration.assets, settings.icon).value_or(""));
    connect(window_, "delete-event", [](GtkWidget*, GdkEvent*) -> gboolean {
      gtk_main_quit();
      return GDK_EVENT_STOP;
    });
    gtk_container_add(GTK_CONTAINER(window_), view_.widget());
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_widget_grab_focus(view_.widget());
  }

  void run(std::function<void()> /*end_now*/) override {
    gtk_main();
    // The exit may have long to wait for a job, and no window that does not respond may stay on the screen.
    gtk_widget_destroy(GTK_WIDGET(window_));
    gdk_display_sync(gdk_display_get_default());
  }

  void close() override { tasks_.post(gtk_main_quit); }

  void send(std::string message) override {
    tasks_.post([this, text = std::move(message)] { view_.deliver(text); });
  }

  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::optional<std::string>& start_folder) override {
    const auto choice = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> chosen = choice->get_future();
    tasks_.post([=, this] {
      show_folder_picker(window_, title, start_folder,
                         [choice](std::optional<std::string> folder) { choice->set_value(std::move(folder)); });
    });
    return chosen.get();
  }

 private:
  WebView view_;
  GtkWindow* window_;
  TaskQueue tasks_{[this] { g_idle_add_full(G_PRIORITY_DEFAULT, run_tasks, &tasks_, nullptr); }};
};

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const Configuration& configuration, Receiver receive) {
  const Owned<char> cache(g_build_filename(g_get_user_cache_dir(), configuration.identifier.c_str(), nullptr));
  use_interface_font_rules(configuration.window.font_families, cache.get());
  // The system's error texts become part of our English sentences.
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr)) return fail("the display could not be opened");
  // WebKit would paint a floating scroll bar across the dialogs that cover it.
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
  return std::make_unique<LinuxWindow>(configuration, std::move(receive));
}

}  // namespace morvane::frame
