import { $ } from "./dom.js";

/** Opens a dialog modally. Resolves with the value of the button that closed it, or with "" after Escape. */
export function runDialog(id) {
  const dialog = $(id);
  // Some engines leave the return value alone on Escape, which would repeat the last answer.
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) => dialog.addEventListener("close", () => resolve(dialog.returnValue), { once: true }));
}

/** Makes a dialog refuse Escape for as long as `isLocked()` says so. */
export function keepOpenWhile(id, isLocked) {
  const dialog = $(id);
  const refuse = (event) => {
    if (dialog.open && isLocked()) event.preventDefault();
  };
  dialog.addEventListener("cancel", refuse);
  // Chromium lets a page refuse only one cancel event in a row, so the key itself is stopped as well. It is heard on
  // the document, because the focus falls out of the dialog when the focused button is disabled.
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") refuse(event);
  });
}
