#pragma once

#include <windows.h>

#include <objbase.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/windows/win32.h"

namespace morvane::frame {

using Microsoft::WRL::ComPtr;

inline Result<> check_status(HRESULT status) {
  if (FAILED(status)) return platform::os_error(status);
  return {};
}

/// The text that `get` hands out through its argument, in memory that is ours to free; nothing when it fails.
template <class Get>
std::optional<std::string> take_text(Get get) {
  wchar_t* text = nullptr;
  const ScopeExit free_text([&] { CoTaskMemFree(text); });
  if (FAILED(get(&text)) || !text) return std::nullopt;
  return utf16_to_utf8(reinterpret_cast<const char16_t*>(text));
}

/// A COM interface of which we declare only the methods that we call, each by its place in the table of methods.
struct SparseInterface : IUnknown {
 protected:
  template <std::size_t slot, class... Arguments>
  HRESULT call(Arguments... arguments) {
    using Method = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, Arguments...);
    const auto* methods = *reinterpret_cast<Method* const*>(this);
    return methods[slot](this, arguments...);
  }
};

/// An object of ours whose one method, after those of IUnknown, is `Invoke`. The arguments are only borrowed.
template <const IID& id, class... Arguments>
class Handler final : public IUnknown {
 public:
  using Body = std::function<void(Arguments...)>;

  static ComPtr<Handler> make(Body body) { return new Handler(std::move(body)); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID wanted, void** object) override {
    *object = wanted == id || wanted == IID_IUnknown ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  virtual HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) {
    body_(arguments...);
    return S_OK;
  }

 private:
  explicit Handler(Body body) : body_(std::move(body)) {}
  ~Handler() = default;

  Body body_;
  std::atomic<ULONG> references_ = 0;
};

}  // namespace morvane::frame
