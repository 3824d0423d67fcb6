// A native side that does what a test tells it to, behind the same bridge object as the real one.

import { STICK, SYSTEM_DISK, THREE_OPTIONS } from "./records.js";

const NOTHING_CLEANED = { fast: 0, safer: 0, safest: 0 };

const DEFAULT_ANSWERS = {
  app_info: { version: "0.1.4", platform: "windows", devBuild: false, cleaning: false },
  // The stick comes first, unlike on a real machine, so that most tests need not choose it.
  list_disks: [STICK, SYSTEM_DISK],
  get_stats: { today: NOTHING_CLEANED, total: NOTHING_CLEANED, daysUsed: 0 },
  system_folders: [],
  format_options: THREE_OPTIONS,
  choose_folder: "C:\\Saved",
};

class Refusal {
  constructor(sentence) {
    this.sentence = sentence;
  }
}

/** An answer that makes the command fail. */
export function refusal(sentence) {
  return new Refusal(sentence);
}

/** An answer that the test gives later, with `give(answer)`. */
export function heldAnswer() {
  let give;
  const answer = new Promise((resolve) => (give = resolve));
  return Object.assign(answer, { give });
}

// Runs in the page, before its script.
function injectBridge() {
  const listeners = new EventTarget();
  window.emitEvent = (event, payload) =>
    listeners.dispatchEvent(new CustomEvent(event, { detail: { event, payload } }));
  window.morvaneBridge = {
    async invoke(command, args) {
      const { answer, failure } = await window.answerCall(command, args);
      if (failure) throw failure;
      return answer;
    },
    async listen(event, handler) {
      listeners.addEventListener(event, ({ detail }) => handler(detail));
    },
  };
}

/**
 * Puts the bridge into `tab`. `answers` holds, by command, a value, a promise or a function of the arguments; it may be
 * changed at any time, and a command without an entry answers null.
 */
export async function scriptBackend(tab, firstAnswers) {
  const answers = { ...DEFAULT_ANSWERS, ...firstAnswers };
  const calls = [];
  await tab.exposeFunction("answerCall", async (command, args) => {
    calls.push({ command, args });
    const entry = answers[command] ?? null;
    const answer = await (typeof entry === "function" ? entry(args) : entry);
    return answer instanceof Refusal ? { failure: answer.sentence } : { answer };
  });
  await tab.addInitScript(injectBridge);

  return {
    answers,
    /** The arguments of each call of a command so far. */
    callsOf: (command) => calls.filter((call) => call.command === command).map((call) => call.args),
    // As text, because Playwright is slow to pass a large structure.
    emit: (event, payload = null) =>
      tab.evaluate(([name, json]) => void window.emitEvent(name, JSON.parse(json)), [event, JSON.stringify(payload)]),
  };
}
