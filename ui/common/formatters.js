// Numbers and failures as the page words them. Nothing here touches the document.

const BYTE_UNITS = ["bytes", "kB", "MB", "GB", "TB", "PB"];
const ENGLISH_NUMBERS = new Intl.NumberFormat("en-US");

/** A size in decimal units, as disks are sold: "999 bytes", "2.50 GB". */
export function formatBytes(bytes) {
  let value = Number(bytes) || 0;
  let unit = 0;
  while (value >= 1000 && unit < BYTE_UNITS.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return `${unit === 0 ? value : value.toFixed(2)} ${BYTE_UNITS[unit]}`;
}

/** The size of all `files` together. */
export function formatTotalSize(files) {
  return formatBytes(files.reduce((sum, file) => sum + file.size, 0));
}

/** "59m 59s", "1d 1h 1m": the seconds are left out from one hour on. Empty for an unknown duration. */
export function formatDuration(secs) {
  if (!Number.isFinite(secs)) return "";
  const whole = Math.round(secs);
  const days = Math.floor(whole / 86_400);
  const hours = Math.floor(whole / 3600) % 24;
  const minutes = Math.floor(whole / 60) % 60;
  const seconds = whole % 60;
  if (days) return `${days}d ${hours}h ${minutes}m`;
  if (hours) return `${hours}h ${minutes}m`;
  return minutes ? `${minutes}m ${seconds}s` : `${seconds}s`;
}

/** A fraction in whole percent. A share that is there but below 1% reads `tiny`, never "0%". */
export function percentText(fraction, tiny = "Less than 1%") {
  const percent = fraction * 100;
  return percent > 0 && percent < 1 ? tiny : `${Math.round(percent)}%`;
}

/** "20,000", whatever the language of the system: all texts of the page are English. */
export function grouped(count) {
  return ENGLISH_NUMBERS.format(count);
}

export function plural(count, noun) {
  return count === 1 ? noun : `${noun}s`;
}

/** "1 file", "1,284 files". */
export function counted(count, noun) {
  return `${grouped(count)} ${plural(count, noun)}`;
}

/** Joins the parts that are there, so that an optional part can be written `condition && text`. */
export function joinPresent(separator, parts) {
  return parts.filter(Boolean).join(separator);
}

/** A command fails with its sentence; a fault of the script itself is an object with a message. */
export function errorText(failure) {
  return failure?.message ?? String(failure);
}
