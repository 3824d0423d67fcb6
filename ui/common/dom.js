// Small steps on the document that every view and flow takes.

import { errorText, joinPresent } from "./formatters.js";

export function $(id) {
  return document.getElementById(id);
}

export function setVisible(id, visible) {
  $(id).classList.toggle("hidden", !visible);
}

export function setText(id, text) {
  $(id).textContent = text;
}

/** Sets the width of a bar's fill. */
export function setBar(id, percent) {
  $(id).style.width = `${percent}%`;
}

export function clampPercent(percent) {
  return Math.min(Math.max(percent, 0), 100);
}

/** The value that a colour variable of the stylesheet has in the present colour scheme. */
export function cssColor(variable) {
  return getComputedStyle(document.documentElement).getPropertyValue(variable).trim();
}

/** Writes a message line. `kind` is "ok", "error" or none. */
export function setMessageLine(id, text, kind) {
  setText(id, text);
  $(id).className = joinPresent(" ", ["message", kind]);
}

/** Writes the status line; an empty text clears it. */
export function setMessage(text, kind) {
  setMessageLine("message", text, kind);
}

export function showFailure(failure) {
  setMessage(errorText(failure), "error");
}

/** Handles the clicks on what matches `selector` inside a container, however often its content is drawn anew. */
export function onClickInside(containerId, selector, handler) {
  $(containerId).addEventListener("click", (event) => {
    const target = event.target.closest(selector);
    if (target) handler(target, event);
  });
}

/** `action`, but deaf while an earlier call still waits: a double click must not ask the same question twice. */
export function oneAtATime(action) {
  let running = false;
  return async (...args) => {
    if (running) return;
    running = true;
    try {
      await action(...args);
    } finally {
      running = false;
    }
  };
}
