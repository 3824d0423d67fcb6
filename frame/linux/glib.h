#pragma once

#include <glib-object.h>

#include <functional>
#include <memory>

namespace morvane::frame {

struct GlibRelease {
  void operator()(char* text) const { g_free(text); }
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
  void operator()(void* object) const { g_object_unref(object); }
};

/// A text, a buffer or an object that GLib has handed over to us.
template <class T>
using Owned = std::unique_ptr<T, GlibRelease>;

/// Calls `handler` at each `signal` of `object`, for as long as that lives. Its result and its parameters have to be
/// those that the signal declares, without the user data.
template <class Answer, class... Parameters>
void connect_function(void* object, const char* signal, std::function<Answer(Parameters...)> handler) {
  using Handler = decltype(handler);
  Answer (*call)(Parameters..., Handler*) = [](Parameters... values, Handler* kept) { return (*kept)(values...); };
  g_signal_connect_data(
      object, signal, G_CALLBACK(call), new Handler(std::move(handler)),
      [](void* kept, GClosure*) { delete static_cast<Handler*>(kept); }, G_CONNECT_DEFAULT);
}

template <class Lambda>
void connect(void* object, const char* signal, Lambda handler) {
  connect_function(object, signal, std::function(std::move(handler)));
}

}  // namespace morvane::frame
