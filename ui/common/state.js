// What the flows and the views share. It lives as long as the page and is never stored.

import { $ } from "./dom.js";
import { etaMeter } from "./eta.js";

export const state = {
  /** The last answer of list_disks. */
  disks: [],
  /** The answer of app_info. */
  info: null,
  /** The answer of check_update, once an update is known. */
  update: undefined,

  /** A cleaning started from this page runs. */
  cleaning: false,
  /** The last clean-progress record of the current cleaning. */
  progress: null,
  /** A cleaning is complete and its dialog is still open. */
  finishing: false,
  /** {mount, pattern} of the last complete cleaning, while that disk's free space is shown as cleaned. */
  done: null,

  /** A scan or a search runs. */
  scanning: false,
  /** That job is a search. */
  finding: false,
  /** {mount, full, percent, scannedBytes, totalBytes} of that job. */
  scanProgress: null,

  formatting: false,
  recovering: false,
  /** The files that the recovery dialog lists. */
  recFiles: undefined,
  /** The folder that the last recovery wrote. */
  recFolder: undefined,

  /** By mount point, the result of the last scan. */
  scans: new Map(),
  /** By mount point, the find-finished record of the last search. */
  found: new Map(),
  /** By mount point, the count of "._" files: undefined while it runs, null when there is nothing to show. */
  dots: new Map(),
};

export const scanEta = etaMeter();
export const recoverEta = etaMeter();

export function busy() {
  return state.cleaning || state.finishing || state.scanning || state.formatting || state.recovering;
}

/** From the start of a cleaning until its closing dialog is dismissed. */
export function cleaningShown() {
  return state.cleaning || state.finishing;
}

export function currentDisk() {
  const mount = $("diskSelect").value;
  return state.disks.find((disk) => disk.mountPoint === mount);
}

export function isCurrentDisk(mount) {
  return mount != null && currentDisk()?.mountPoint === mount;
}

/** Drops what the page has learned about a disk whose content has changed. */
export function forgetDisk(mount) {
  for (const known of [state.scans, state.found, state.dots]) known.delete(mount);
}
