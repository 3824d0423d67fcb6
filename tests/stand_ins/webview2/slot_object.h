#pragma once

#include <windows.h>

#include <objbase.h>

#include <array>
#include <functional>
#include <string>

namespace morvane::test {

/// Ends the process with a line on standard error, unless the program has kept to a rule of the runtime.
void require(bool kept, const std::string& rule);

/// A COM object without a declared interface: its methods are put into slots by number. A call of an empty slot, on
/// another thread than the one that made it, or after its last release ends the process.
class SlotObject {
 public:
  /// In the calling convention of 64-bit Windows, every argument that occurs here is an integer or a pointer.
  struct Argument {
    template <class T>
    operator T() const {
      return (T)bits;
    }
    std::intptr_t bits;
  };

  /// Has one reference. It is never freed, so that a late call can still be noticed.
  static SlotObject* make(std::string name) { return new SlotObject(std::move(name)); }

  template <class Method>
  void put(std::size_t slot, Method method) {
    put_function(slot, std::function(std::move(method)));
  }

  SlotObject* add_reference();
  void release() { --references_; }

 private:
  static constexpr std::size_t kSlots = 64;
  using Arguments = std::array<Argument, 5>;

  explicit SlotObject(std::string name);

  template <class Answer, class... Parameters>
  void put_function(std::size_t slot, std::function<Answer(Parameters...)> method) {
    methods_.at(slot) = [method](const Arguments& arguments) -> HRESULT {
      return [&]<std::size_t... i>(std::index_sequence<i...>) {
        if constexpr (std::is_void_v<Answer>) {
          return method(arguments[i]...), S_OK;
        } else {
          return method(arguments[i]...);
        }
      }(std::index_sequence_for<Parameters...>());
    };
  }

  template <std::size_t slot>
  static HRESULT enter(SlotObject* self, Argument a, Argument b, Argument c, Argument d, Argument e);

  /// First, where COM expects it.
  const void* table_;
  std::string name_;
  DWORD thread_ = GetCurrentThreadId();
  long references_ = 1;
  std::array<std::function<HRESULT(const Arguments&)>, kSlots> methods_;
};

/// A handler of the program, which has to know the interface `id`. It is kept for good.
class ProgramHandler {
 public:
  ProgramHandler(IUnknown* object, const wchar_t* id);

  /// Calls slot 3.
  template <class First, class Second>
  void invoke(First first, Second second) const {
    using Invoke = HRESULT (*)(void*, First, Second);
    require((*static_cast<Invoke**>(object_))[3](object_, first, second) == S_OK, "a handler succeeds");
  }

 private:
  void* object_ = nullptr;
};

}  // namespace morvane::test
