// Which controls can be used, given the jobs that run.

import { $, setVisible } from "../common/dom.js";
import { busy, currentDisk, state } from "../common/state.js";

function setDisabled(selector, disabled) {
  for (const control of document.querySelectorAll(selector)) control.disabled = disabled;
}

export function updateScanButtons() {
  setDisabled("#scanIntro button, #scanResult button, #foundBox button", busy());
}

/** Applies all locks. Run it, or `showDisk`, after every change of a busy flag. */
export function updateStartButton() {
  const disk = currentDisk();
  $("startBtn").disabled = busy() || !disk || disk.readOnly;
  setVisible("startBtn", !state.cleaning);
  setVisible("cancelBtn", state.cleaning);
  $("formatBtn").disabled = busy() || !disk;
  setDisabled("#diskSelect, #refreshBtn, input[name=method]", state.cleaning || state.scanning || state.recovering);
  updateScanButtons();
}
