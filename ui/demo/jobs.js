// The long jobs of the demo, played on timers.

import { PASSES } from "../common/passes.js";
import { DELETED_FILES, SAMPLE_FOLDER, SCAN_FINDINGS } from "./samples.js";

const PROGRESS_MS = 250;
// A recovery and an update are played more slowly, as they have so few steps.
const SLOW_PROGRESS_MS = 300;
const NAMES_MS = 1200;
const STEPS_PER_PASS = 20;
const QUICK_SAMPLE_BYTES = 256 * 1024 * 1024;
const MEGABYTE = 1_000_000;

/** Calls `onStep` with 1, 2, … and `onEnd` right after the last step, or after the one at which `stopped()` holds. */
function play({ steps, interval = PROGRESS_MS, stopped = () => false, onStep, onEnd }) {
  let step = 0;
  const timer = setInterval(() => {
    step += 1;
    onStep(step);
    if (step < steps && !stopped()) return;
    clearInterval(timer);
    onEnd?.(step);
  }, interval);
  return timer;
}

function readingProgress(totalBytes, fraction) {
  return { scannedBytes: totalBytes * fraction, totalBytes, percent: fraction * 100 };
}

/** The scan, the search and the recovery. The first two share one stop request, which only their starts clear. */
export function readingJobs(emit) {
  let scanCancel = false;

  function playStoppable(job) {
    scanCancel = false;
    play({ ...job, stopped: () => scanCancel });
  }

  return {
    scan({ mountPoint: mount, availableBytes: freeBytes }, fullScan) {
      const steps = 12;
      const progressAt = (step) => readingProgress(fullScan ? freeBytes : QUICK_SAMPLE_BYTES, step / steps);
      playStoppable({
        steps,
        onStep: (step) => emit("scan-progress", progressAt(step)),
        onEnd(step) {
          const { scannedBytes } = progressAt(step);
          const result = { ...SCAN_FINDINGS, freeBytes, scannedBytes, fullScan, cancelled: scanCancel };
          emit("scan-finished", { mount, result });
        },
      });
    },

    search({ mountPoint: mount, availableBytes: freeBytes }) {
      const steps = 10;
      playStoppable({
        steps,
        onStep(step) {
          const phase = step === 1 ? "names" : "content";
          const found = Math.round((step / steps) * 37);
          emit("find-progress", { phase, ...readingProgress(freeBytes, step / steps), found });
        },
        onEnd() {
          const search = { mount, fileSystem: "FAT32", files: DELETED_FILES, freeBytes };
          emit("find-finished", { ...search, cancelled: scanCancel, truncated: false });
        },
      });
    },

    // The recovery heeds no stop request.
    recover(totalFiles) {
      play({
        steps: totalFiles,
        interval: SLOW_PROGRESS_MS,
        onStep(doneFiles) {
          const bytes = { doneBytes: doneFiles * MEGABYTE, totalBytes: totalFiles * MEGABYTE };
          emit("recover-progress", { doneFiles, totalFiles, ...bytes, percent: (doneFiles / totalFiles) * 100 });
        },
        onEnd(recovered) {
          const folder = `${SAMPLE_FOLDER}/Recovered from USB STICK 2026-12-14 1530`;
          const recoveredBytes = recovered * MEGABYTE;
          emit("recover-finished", { recovered, recoveredBytes, failed: [], cancelled: false, folder });
        },
      });
    },

    cancel() {
      scanCancel = true;
    },
  };
}

function secondsAt(step) {
  return (step * PROGRESS_MS) / 1000;
}

function cleaningProgress(step, passes, passTarget) {
  const pass = Math.ceil(step / STEPS_PER_PASS);
  const passWritten = passTarget * (step / STEPS_PER_PASS - (pass - 1));
  const percent = (step / (passes * STEPS_PER_PASS)) * 100;
  const elapsedSecs = secondsAt(step);
  const remainingSecs = (elapsedSecs * (100 - percent)) / percent;
  return { pass, passes, phase: "writing", passWritten, passTarget, percent, elapsedSecs, remainingSecs };
}

export function cleaningJob(emit) {
  // The timer of the passes and then that of the names, or null while no cleaning runs.
  let timer = null;

  function finishAfter(delay, result) {
    timer = setTimeout(() => {
      timer = null;
      emit("clean-finished", result);
    }, delay);
  }

  return {
    start({ availableBytes }, method, remove) {
      const passes = PASSES[method];
      timer = play({
        steps: passes * STEPS_PER_PASS,
        onStep: (step) => emit("clean-progress", cleaningProgress(step, passes, availableBytes)),
        onEnd(step) {
          emit("clean-names");
          finishAfter(NAMES_MS, {
            method,
            passesCompleted: passes,
            cleanedBytes: availableBytes,
            cancelled: false,
            elapsedSecs: secondsAt(step),
            leftBytes: 0,
            namesRemoved: 18,
            namesError: null,
            foldersRemoved: remove?.length > 0 ? ["Spotlight index", "File-event log"] : [],
            foldersFailed: [],
          });
        },
      });
    },

    cancel() {
      if (timer === null) return;
      clearTimeout(timer);
      // Not at once: the page writes its own stop text after this call, and the outcome must come after that.
      finishAfter(0, { method: "fast", passesCompleted: 0, cleanedBytes: 0, cancelled: true, elapsedSecs: 3 });
    },
  };
}

export function playUpdate(emit) {
  const steps = 5;
  play({
    steps,
    interval: SLOW_PROGRESS_MS,
    onStep(step) {
      const phase = step < steps ? "downloading" : "installing";
      emit("update-progress", { downloaded: step * MEGABYTE, total: steps * MEGABYTE, phase });
    },
  });
}
