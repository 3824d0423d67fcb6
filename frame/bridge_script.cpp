#include "frame/bridge.h"

namespace morvane::frame {
namespace {

constexpr std::string_view kInstallBridge = R"js((transport) => {
  "use strict";
  const openCalls = new Map();
  const listeners = new EventTarget();
  // After a reload, answers to the calls of the previous document can still come. They must not match ours.
  let lastId = Math.floor(Math.random() * 2 ** 52);

  // The native reader would drop a call that holds half a surrogate pair, and leave it unanswered.
  const wellFormed = (key, value) => (typeof value === "string" ? value.replace(/\p{Surrogate}/gu, "\uFFFD") : value);

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const id = ++lastId;
      // No command takes raw bytes, so it is enough that they arrive as something other than an object.
      const isBytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
      transport.post(JSON.stringify({ id, command, arguments: isBytes ? [] : args }, wellFormed));
      openCalls.set(id, { resolve, reject });
    });
  }

  async function listen(event, handler) {
    listeners.addEventListener(event, ({ detail }) => handler(detail));
    // Messages keep their order, so the subscription stands before any later call. Its answer need not be awaited.
    invoke("plugin:event|listen", { event });
  }

  transport.onMessage((text) => {
    const message = JSON.parse(text);
    if ("event" in message) {
      listeners.dispatchEvent(new CustomEvent(message.event, { detail: message }));
      return;
    }
    const call = openCalls.get(message.id);
    openCalls.delete(message.id);
    if ("error" in message) call?.reject(message.error);
    else call?.resolve(message.value);
  });

  Object.defineProperty(window, "morvaneBridge", { value: Object.freeze({ invoke, listen }) });
})js";

}  // namespace

std::string bridge_script(std::string_view transport) {
  return fmt::format("({})({});", kInstallBridge, transport);
}

}  // namespace morvane::frame
