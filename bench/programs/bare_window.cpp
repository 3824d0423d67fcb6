// The least that a WebKitGTK program can be, for the start of Morvane to be measured against: a window of the same
// size with WebKit's default settings and an empty page. The page has a colour so that one can see it arrive.

#include <webkit2/webkit2.h>

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<body bgcolor=teal>", nullptr);
  gtk_window_set_default_size(GTK_WINDOW(window), 1040, 780);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  gtk_main();
}
