// The page's one door to the native side: named commands and named events.

import { demoBackend } from "../demo/backend.js";

function nativeBackend(bridge) {
  return {
    invoke: (command, args) => bridge.invoke(command, args),
    listen: (event, callback) => bridge.listen(event, ({ payload }) => callback(payload)),
  };
}

/**
 * `invoke(command, args)` resolves with the command's answer or rejects with one sentence. `listen(event, callback)`
 * resolves once the subscription stands. The answer to a job's start comes before any event of that job.
 *
 * In an ordinary browser there is no bridge, and the demo plays the native side.
 */
export const backend = window.morvaneBridge ? nativeBackend(window.morvaneBridge) : demoBackend();

/** For `catch`, where the user could do nothing about a failure and the page is sound without the answer. */
export function passOver() {}

/** Invokes a command whose outcome the page does not look at. */
export function send(command, args) {
  backend.invoke(command, args).catch(passOver);
}

/** Subscribes each handler, one after the other, to the event that is its key. */
export async function subscribe(handlers) {
  for (const [event, handler] of Object.entries(handlers)) {
    await backend.listen(event, handler);
  }
}
