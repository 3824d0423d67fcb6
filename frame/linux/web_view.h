/*
 * Ties a Site to a WebKit context and view: construction prepares both, load_page then starts the
 * page, and deliver passes it messages.
 */
#pragma once

#include <webkit2/webkit2.h>

#include "frame/linux/glib.h"
#include "frame/site.h"
#include "frame/window.h"

namespace morvane::frame {

/// A WebKitGTK view that shows the page and nothing else.
class WebView {
 public:
  WebView(const Configuration& configuration, Window::Receiver receive);

  [[nodiscard]] GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  void load_page() const;
  void deliver(const std::string& message) const;

 private:
  void install_bridge(Window::Receiver receive) const;
  void keep_to_the_page() const;
  void offer_to_driver() const;

  // Declared first and so destroyed last, because the context keeps a pointer to it.
  Site site_;
  Owned<WebKitWebContext> context_;
  Owned<WebKitWebView> view_;
};

}  // namespace morvane::frame
