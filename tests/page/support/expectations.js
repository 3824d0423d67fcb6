// Assertions on the page. The page reacts a moment after a click or an event, so each is tried until it holds.

import assert from "node:assert/strict";
import { setTimeout as sleep } from "node:timers/promises";

export const PATIENCE_MS = 10_000;
const RETRY_MS = 20;

// Expectations other than a text. Each names the facts about an element that it pins.
export const HIDDEN = { visible: false };
export const VISIBLE = { visible: true };
export const DISABLED = { visible: true, disabled: true };
export const ENABLED = { visible: true, disabled: false };
export const error = (text) => ({ text, className: "message error" });
export const ok = (text) => ({ text, className: "message ok" });
export const plain = (text) => ({ text, className: "message" });

export async function eventually(check) {
  const deadline = performance.now() + PATIENCE_MS;
  for (;;) {
    try {
      return await check();
    } catch (failure) {
      if (performance.now() > deadline) throw failure;
    }
    await sleep(RETRY_MS);
  }
}

// Runs in the page. Texts are read as they are seen: a hidden element has none, and white space is folded.
function readFacts(wanted) {
  const isVisible = (element) => element.checkVisibility();
  const textOf = (element) => (element.innerText ?? element.textContent).replace(/\s+/g, " ").trim();
  const readers = {
    visible: (elements) => elements.some(isVisible),
    count: (elements) => elements.length,
    texts: (elements) => elements.filter(isVisible).map(textOf),
    text: (elements) => readers.texts(elements)[0] ?? null,
    width: ([element]) => element?.style.width,
  };
  return wanted.map(([selector, facts]) => {
    const elements = [...document.querySelectorAll(selector)];
    return Object.fromEntries(
      facts.map((fact) => [fact, readers[fact] ? readers[fact](elements) : elements[0]?.[fact]]),
    );
  });
}

function asFacts(expectation) {
  if (typeof expectation === "string" || expectation instanceof RegExp) return { text: expectation };
  return Array.isArray(expectation) ? { texts: expectation } : expectation;
}

/**
 * Waits until the page meets all `expectations`. A key is a selector; its value is the element's text, a pattern for
 * that text, the list of the texts of all matches, or an object of facts: those of `readFacts`, or any DOM property.
 */
export function expectPage(tab, expectations) {
  const entries = Object.entries(expectations).map(([selector, expectation]) => [selector, asFacts(expectation)]);
  const wanted = entries.map(([selector, facts]) => [selector, Object.keys(facts)]);
  return eventually(async () => {
    const seen = await tab.evaluate(readFacts, wanted);
    entries.forEach(([selector, facts], index) => {
      const actual = seen[index];
      if (facts.text instanceof RegExp && facts.text.test(actual.text ?? "")) actual.text = facts.text;
      assert.deepEqual({ [selector]: actual }, { [selector]: facts });
    });
  });
}
