// The progress area of a cleaning: the overall bar and the bar of the running pass, each with its line of text.

import { $, clampPercent, cssColor, setBar, setText, setVisible } from "../common/dom.js";
import { formatBytes, formatDuration } from "../common/formatters.js";
import { patternColor, patternOf } from "../common/passes.js";

const PHASE_LABELS = {
  writing: "Overwriting free space",
  syncing: "Flushing to disk",
  removing: "Removing work files",
};

function paintOverallBar({ passes, percent }) {
  const bands = Array.from({ length: passes }, (_, before) => {
    const color = cssColor(patternColor(patternOf(before + 1)));
    return `${color} ${(before / passes) * 100}% ${((before + 1) / passes) * 100}%`;
  });
  const filled = clampPercent(percent);
  setBar("barOverall", filled);
  const { style } = $("barOverall");
  style.backgroundImage = `linear-gradient(to right, ${bands.join(", ")})`;
  // The bands are stretched over the whole track, so that the fill uncovers just the passes done.
  style.backgroundSize = `${filled > 0 ? (100 / filled) * 100 : 100}% 100%`;
}

export function showStep(label, remaining = "") {
  setText("progressLabel", label);
  setText("progressRemaining", remaining);
}

export function showCleaningStarted() {
  setBar("barOverall", 0);
  setBar("barPass", 0);
  setVisible("progress", true);
}

export function showCleaningProgress(progress) {
  const { pass, passes, phase, passWritten, passTarget, percent, remainingSecs } = progress;
  const remaining = remainingSecs == null ? "" : `About ${formatDuration(remainingSecs)} remaining`;
  showStep(`${PHASE_LABELS[phase]} — ${percent.toFixed(1)}%`, remaining);
  setText("progressPass", `Pass ${pass} of ${passes}`);
  setText("progressBytes", `${formatBytes(passWritten)} of ${formatBytes(passTarget)}`);
  paintOverallBar(progress);
  setBar("barPass", passTarget > 0 ? clampPercent((passWritten / passTarget) * 100) : 0);
  $("barPass").className = patternOf(pass) === "FF" ? "bar-fill ff" : "bar-fill";
}

/** `lastProgress` is null when the cleaning ended without having reported any. */
export function showCleaningComplete(lastProgress) {
  if (lastProgress) {
    paintOverallBar({ ...lastProgress, percent: 100 });
    setBar("barPass", 100);
  }
  showStep("Done — 100%");
}
