#pragma once

#include <mutex>
#include <utility>

namespace morvane {

/// A value that can only be reached while its lock is held.
template <class T>
class Guarded {
 public:
  /// Holds the lock for as long as it lives.
  class [[nodiscard]] Access {
   public:
    explicit Access(Guarded& guarded) : lock_(guarded.mutex_), value_(guarded.value_) {}
    T& operator*() const { return value_; }
    T* operator->() const { return &value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    T& value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Access lock() { return Access(*this); }

 private:
  std::mutex mutex_;
  T value_{};
};

}  // namespace morvane
