import { formatDuration } from "./formatters.js";

// Only the recent speed counts: a disk's speed changes along its surface and as its cache fills.
const WINDOW_SECS = 15;
// An estimate over a shorter span would jump about.
const MIN_SPAN_SECS = 2;

/**
 * Estimates a job's remaining time. Call `reset()` when the job starts and `text(done, total)` on each progress event;
 * the text is empty while there is nothing to go by. `clock` gives monotonic seconds.
 */
export function etaMeter(clock = () => performance.now() / 1000) {
  let samples = [];
  return {
    reset() {
      samples = [];
    },

    text(done, total) {
      const now = clock();
      samples.push({ time: now, done });
      while (samples.length > 2 && now - samples[0].time > WINDOW_SECS) samples.shift();

      const span = now - samples[0].time;
      const gained = done - samples[0].done;
      if (span < MIN_SPAN_SECS || gained <= 0 || !total) return "";
      const secs = (total - done) / (gained / span);
      return secs > 0 && Number.isFinite(secs) ? `about ${formatDuration(Math.max(secs, 1))} remaining` : "";
    },
  };
}
