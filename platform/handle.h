#pragma once

#include <cstdint>
#include <utility>

namespace morvane::platform {

/// Owns a file descriptor or a Windows handle and closes it.
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::intptr_t native) : native_(native) {}
  Handle(Handle&& other) noexcept : native_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    Handle taken(std::move(other));
    std::swap(native_, taken.native_);
    return *this;
  }
  ~Handle();

  explicit operator bool() const { return native_ != kNone; }
  [[nodiscard]] std::intptr_t native() const { return native_; }
  std::intptr_t release() { return std::exchange(native_, kNone); }

 private:
  /// Both systems answer a failed open with -1.
  static constexpr std::intptr_t kNone = -1;

  std::intptr_t native_ = kNone;
};

}  // namespace morvane::platform
