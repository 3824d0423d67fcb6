/*
 * Lets the program call numbered slots as a COM object, and checks the handlers that it passes in.
 * A call through the table lands in `enter`, which checks slot, thread and references before it
 * runs the function in `methods_`. A broken rule ends the process through `require`.
 */
#include "slot_object.h"

#include "platform/environment.h"
#include "platform/process.h"

namespace morvane::test {

void require(bool kept, const std::string& rule) {
  constexpr int kBrokenRule = 70;
  if (kept) return;
  platform::print_error_line("The program broke a rule of WebView2: " + rule);
  platform::end_process(kBrokenRule);
}

// A COM call does not carry its slot number, so each slot has an instantiation that knows it.
template <std::size_t slot>
HRESULT SlotObject::enter(SlotObject* self, Argument a, Argument b, Argument c, Argument d, Argument e) {
  const std::string place = fmt::format("slot {} of the {}", slot, self->name_);
  require(self->methods_[slot] != nullptr, place + " is not to be called");
  require(self->thread_ == GetCurrentThreadId(), place + " belongs to the window's thread");
  require(self->references_ > 0, place + " needs a reference");
  return self->methods_[slot]({a, b, c, d, e});
}

SlotObject::SlotObject(std::string name) : name_(std::move(name)) {
  static const auto table = []<std::size_t... slot>(std::index_sequence<slot...>) {
    return std::array{&enter<slot>...};
  }(std::make_index_sequence<kSlots>());
  table_ = table.data();
  put(1, [this] { return ++references_; });
  put(2, [this] { return --references_; });
}

SlotObject* SlotObject::add_reference() {
  ++references_;
  return this;
}

ProgramHandler::ProgramHandler(IUnknown* object, const wchar_t* id) {
  IID wanted;
  void* other = nullptr;
  // The reference that QueryInterface adds is never given back, which keeps the handler alive.
  require(IIDFromString(id, &wanted) == S_OK && object->QueryInterface(wanted, &object_) == S_OK,
          "a handler knows its own interface");
  // Catches a handler that says yes to whatever interface it is asked for.
  require(object->QueryInterface(IID_IStream, &other) == E_NOINTERFACE, "a handler knows no other interface");
}

}  // namespace morvane::test
