// Answers the native side's commands from memory, so that the page can be seen and worked on in an ordinary browser.
// It touches no disk and no network, refuses nothing and keeps nothing across a reload.

import { cleaningJob, playUpdate, readingJobs } from "./jobs.js";
import { FORMAT_OPTIONS, SAMPLE_FOLDER, STARTUP_MOUNT, SYSTEM_FOLDERS, sampleDisks } from "./samples.js";

const DOT_FILE_BYTES = 4096;
const FORMAT_MS = 1500;
// What a new file system takes for itself.
const FORMAT_OVERHEAD_BYTES = 2_000_000;

function demoCommands(emit) {
  const disks = sampleDisks();
  const reading = readingJobs(emit);
  const cleaning = cleaningJob(emit);
  let dotCount = 1284;

  const diskAt = (mount) => disks.find((disk) => disk.mountPoint === mount);

  return {
    app_info: () => ({ version: "0.1.0", platform: "browser demo", devBuild: true, cleaning: false }),
    list_disks: () => disks,
    get_stats: () => ({
      today: { fast: 0, safer: 0, safest: 0 },
      total: { fast: 5_000_000_000, safer: 0, safest: 0 },
      daysUsed: 1,
    }),

    check_update: () => ({ version: "0.1.2", currentVersion: "0.1.1" }),
    // Never answered: the application would restart.
    install_update: () => new Promise(() => playUpdate(emit)),

    scan_disk: ({ mount, full }) => reading.scan(diskAt(mount), full),
    find_deleted: ({ mount }) => reading.search(diskAt(mount)),
    choose_folder: () => SAMPLE_FOLDER,
    recover_files: ({ ids }) => reading.recover(ids.length),
    cancel_scan: () => reading.cancel(),

    system_folders: ({ mount }) => (mount === STARTUP_MOUNT ? [] : SYSTEM_FOLDERS),
    start_cleaning: ({ mount, method, remove }) => cleaning.start(diskAt(mount), method, remove),
    cancel_cleaning: () => cleaning.cancel(),

    count_dot_files: ({ mount }) =>
      mount === STARTUP_MOUNT ? null : { count: dotCount, bytes: dotCount * DOT_FILE_BYTES, truncated: false },
    clean_dot_files() {
      const removed = dotCount;
      dotCount = 0;
      return { removed, removedBytes: removed * DOT_FILE_BYTES, left: 0 };
    },

    format_options: ({ mount }) =>
      mount === STARTUP_MOUNT ? { options: [], reason: "The startup disk cannot be formatted." } : FORMAT_OPTIONS,
    async format_disk({ mount, fs, name }) {
      await new Promise((resolve) => setTimeout(resolve, FORMAT_MS));
      const disk = diskAt(mount);
      disk.name = name || "Untitled";
      disk.mountPoint = `/Volumes/${disk.name}`;
      disk.fileSystem = fs === "fat32" ? "msdos" : fs;
      disk.availableBytes = disk.totalBytes - FORMAT_OVERHEAD_BYTES;
      dotCount = 0;
      return { name: disk.name, mountPoint: disk.mountPoint };
    },
  };
}

/** A backend like the native one. A command that it does not know, such as open_folder, does nothing. */
export function demoBackend() {
  const handlers = new Map();
  const commands = demoCommands((event, payload) => handlers.get(event)?.forEach((callback) => callback(payload)));
  return {
    async invoke(command, args) {
      return commands[command]?.(args);
    },
    async listen(event, callback) {
      handlers.set(event, [...(handlers.get(event) ?? []), callback]);
    },
  };
}
