#include "platform/thread.h"

#include <pthread.h>

#include <system_error>

#include "base/scope_exit.h"

namespace morvane::platform {

// std::thread cannot choose its stack. It stands on POSIX threads on both systems.
Result<> run_on_thread(std::size_t stack_size, std::function<void()> work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  const ScopeExit destroy_attributes([&] { pthread_attr_destroy(&attributes); });
  const auto body = [](void* function) -> void* {
    (*static_cast<std::function<void()>*>(function))();
    return nullptr;
  };
  pthread_t thread{};
  int code = pthread_attr_setstacksize(&attributes, stack_size);
  if (code == 0) code = pthread_create(&thread, &attributes, body, &work);
  if (code != 0) return fail("{}", std::generic_category().message(code));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace morvane::platform
