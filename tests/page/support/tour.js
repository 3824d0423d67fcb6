// A walk through every view and dialog, in which each text that comes from a disk is one that the test chooses.

import { VISIBLE } from "./expectations.js";
import {
  GB,
  STICK,
  THREE_OPTIONS,
  cleanProgress,
  cleanResult,
  deletedFiles,
  recoverResult,
  scanFinished,
} from "./records.js";
import { refusal } from "./scripted-backend.js";

async function tourReading(app, text, mount, stop) {
  await app.startReading("#quickScanBtn");
  await app.emit("scan-progress", { scannedBytes: GB / 8, totalBytes: GB / 4, percent: 50 });
  await stop("#scanNote", "#diskTitle");
  await app.emit("scan-failed", `Full Disk Access ${text}`);
  await stop("#privacyBtn", ".scan-sub");
  await app.startReading("#retryScanBtn");
  await app.emit("scan-finished", scanFinished({ dataClusters: 0, fileSystem: text }, mount));
  await stop(".scan-head.clean", ".scan-sub");
  await app.startReading("[data-scan=full]");
  await app.emit("scan-finished", scanFinished({ fileStarts: { [text]: 3, PDF: 2 }, textBytes: GB }, mount));
  await stop(".scan-head.found", ".file-types");
}

async function tourRecovery(app, text, mount, stop) {
  const files = deletedFiles(20, () => ({ name: `_${text}`, folder: text, kind: text, chance: "poor" }));
  await app.search(files, { mount, fileSystem: text });
  await stop("#recoverDialog", "#recTitle", "#recNote", ".rec-name", ".rec-sub");
  await app.click("#recAll");
  await app.click("#recGo");
  await stop("#recStop");
  await app.emit("recover-finished", recoverResult({ folder: text, failed: Array(3).fill(`${text}: ${text}`) }));
  await stop("#recOpen", "#recMessage");
  await app.click("#recClose");
  await stop("#foundBox");
}

async function tourFormatting(app, stop) {
  await app.click("#formatBtn");
  await app.click("#formatConfirm");
  await app.click("#formatGo");
  await stop("#formatError:not(:empty)", "#formatError", "#formatIntro", "#formatConfirmText");
  await app.click("#formatCancel");
}

async function tourCleaning(app, text, stop) {
  await app.click("#startBtn");
  await stop("#confirmDialog", "#confirmText", "#confirmFolderList b", "#confirmFolderList .muted");
  await app.click("#confirmDialog [value=ok]");
  await app.sees({ "#cancelBtn": VISIBLE });
  await app.emit("clean-progress", cleanProgress({ pass: 2, passes: 7, remainingSecs: 90_061 }));
  await stop("#lgFfRow");
  await app.emit("clean-finished", cleanResult({ namesError: text, foldersFailed: [text] }));
  await stop("#doneDialog", "#doneText");
  await app.click("#doneDialog button");
  await stop("#insight.low", "#message");
}

/** At each stop calls `inspect(place, showingText)`: a name for the stop, and the selectors that show `text` there. */
export async function tour(app, text, inspect) {
  async function stop(place, ...showingText) {
    await app.sees({ [place]: VISIBLE });
    await inspect(place, showingText);
  }

  const mount = `/media/${text}`;
  await app.load({
    list_disks: [{ ...STICK, name: text, mountPoint: mount }],
    check_update: { version: "0.2.0", currentVersion: "0.1.4" },
    count_dot_files: { count: 3_000_000, bytes: 12 * GB, truncated: true },
    system_folders: [{ name: text, kind: "spotlight", label: text, bytes: GB, files: 2 }],
    format_options: { ...THREE_OPTIONS, wholeDisk: true, deviceName: text, otherVolumes: [] },
    format_disk: refusal(text),
  });
  await stop("#dotBox", "#diskSelect", "#diskTitle", "#diskInfo");
  await tourReading(app, text, mount, stop);
  await tourRecovery(app, text, mount, stop);
  await tourFormatting(app, stop);
  await tourCleaning(app, text, stop);
}
