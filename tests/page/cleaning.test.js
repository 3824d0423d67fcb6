import assert from "node:assert/strict";
import { DISABLED, ENABLED, HIDDEN, VISIBLE, error, ok, plain } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { GB, OTHER_STICK, STICK, cleanProgress, cleanResult, deletedFiles, scanFinished } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const FOLDERS = [
  { name: ".Trashes", kind: "trash", label: "Trash", bytes: 2000, files: 1 },
  { name: ".fseventsd", kind: "fsevents", label: "Log", bytes: 0, files: 0 },
  { name: "Index", kind: "other", label: "Search index", bytes: 5e6, files: 1200 },
];

pageTest("a cleaning starts only after a yes, with the ticked folders", {}, async (app) => {
  await app.click("[value=safer]");
  const slowFolders = heldAnswer();
  app.answers.system_folders = slowFolders;
  await app.tab.dblclick("#startBtn");
  slowFolders.give(FOLDERS);
  await app.sees({
    "#methodHint": /^Three passes/,
    "#confirmText": 'Overwrite the 40.00 GB of free space on "Stick" with method Safer.',
    "#confirmFolderList label": [
      "Trash .Trashes · 1 file · 2.00 kB The files in it are deleted for good.",
      "Log .fseventsd · empty macOS stops logging file changes on this disk.",
      "Search index Index · 1,200 files · 5.00 MB",
    ],
    "#confirmFolderList .warn": ["The files in it are deleted for good."],
  });
  app.answers.start_cleaning = refusal("Cleaning is already running.");
  await app.click("[value=Index]");
  await app.click("#confirmDialog [value=ok]");
  await app.sees({ "#message": error("Cleaning is already running."), "#progress": HIDDEN, "#startBtn": ENABLED });

  // Neither way out may be taken for the yes that was given before.
  for (const backOut of [() => app.press("Escape"), () => app.click("#confirmDialog [value=cancel]")]) {
    await app.click("#startBtn");
    await app.sees({ "#confirmDialog": VISIBLE });
    await backOut();
  }

  Object.assign(app.answers, { system_folders: refusal("Unreadable."), start_cleaning: null });
  await app.startCleaning();
  await app.called("start_cleaning", [
    { mount: "E:\\", method: "safer", remove: [".fseventsd"] },
    { mount: "E:\\", method: "safer", remove: [] },
  ]);
});

pageTest("a cleaning runs to its end and leaves the finished view", {}, async (app) => {
  await app.search(deletedFiles(1));
  await app.click("#recClose");
  await app.startCleaning();
  await app.sees({
    "#message": plain("Cleaning in progress…"),
    "#startBtn, #insight, #scanBox, #foundBox": HIDDEN,
    ".controls :enabled:not(option)": ["Stop cleaning"],
  });

  await app.emit("clean-prepare");
  await app.sees({ "#progressLabel": "Removing the chosen system folders…" });
  await app.emit(
    "clean-progress",
    cleanProgress({ pass: 2, passes: 3, phase: "syncing", percent: 50, remainingSecs: 61 }),
  );
  await app.sees({
    "#progress span": ["Flushing to disk — 50.0%", "About 1m 1s remaining", "Pass 2 of 3", "10.00 GB of 40.00 GB"],
    "#barOverall": { width: "50%" },
    "#barPass": { width: "25%", className: "bar-fill ff" },
  });
  const bands = await app.tab.$eval("#barOverall", ({ style }) => `${style.backgroundSize} ${style.backgroundImage}`);
  assert.match(bands, /^200% 100% .*\(242, 184, 48\) 0%.*\(155, 106, 214\) 33\.3.*\(242, 184, 48\) 66\.6/);
  await app.emit("clean-names");
  await app.sees({
    "#progressRemaining": "",
    "#message": "Removing the names of deleted files. Windows may ask for permission.",
  });

  const cleaned = { fast: 0, safer: 40 * GB, safest: 0 };
  app.answers.get_stats = { today: cleaned, total: cleaned };
  await app.emit("clean-finished", cleanResult());
  await app.sees({
    "#doneText": "40.00 GB of free space overwritten in 1m 15s.",
    "#message": ok("Cleaning complete: 40.00 GB of free space overwritten in 1m 15s."),
    "#statsToday": "Cleaned today: 40.00 GB",
    "#progressLabel": "Done — 100%",
    "#barOverall": { width: "100%" },
    "#lgCleanedFf": "10.00 GB",
    "#startBtn": DISABLED,
  });
  await app.click("#doneDialog button");
  await app.sees({ "#insight": "Free space cleaned", "#lgFree": "0 bytes", "#progress": VISIBLE, "#foundBox": HIDDEN });
  await app.click("#refreshBtn");
  await app.sees({ "#insight": /^Deleted files can/, "#lgFree": "40.00 GB", "#progress": HIDDEN });
});

pageTest("the summary tells all that was and was not done", {}, async (app) => {
  const cases = [
    [{ namesRemoved: 0 }, "No names of deleted files were left."],
    [{ namesRemoved: 1 }, "The names of 1 deleted file were removed as well."],
    [
      { leftBytes: 4096, namesRemoved: 1200, foldersRemoved: ["A", "B"] },
      "The file system kept 4.10 kB for itself; that part could not be overwritten. " +
        "The names of 1,200 deleted files were removed as well. Removed before cleaning: A, B.",
    ],
    [
      { namesError: "No rights.", foldersFailed: ["C: in use", "D: gone"] },
      "No rights. Not removed: C: in use; D: gone.",
    ],
  ];
  for (const [members, rest] of cases) {
    await app.startCleaning();
    await app.emit("clean-finished", cleanResult(members));
    await app.sees({ "#doneText": `40.00 GB of free space overwritten in 1m 15s. ${rest}` });
    await app.press("Escape");
  }
});

pageTest("a failed cleaning keeps the disk's scan, a stopped one drops it", {}, async (app) => {
  await app.startReading("#fullScanBtn");
  await app.emit("scan-finished", scanFinished());
  await app.startCleaning();
  await app.emit("clean-failed", "The disk was removed.");
  await app.sees({ "#message": error("The disk was removed."), "#scanResult": VISIBLE, "#startBtn": ENABLED });

  await app.startCleaning();
  await app.click("#cancelBtn");
  await app.called("cancel_cleaning", [undefined]);
  await app.sees({ "#message": plain("Stopping… removing work files."), "#cancelBtn": ENABLED });
  await app.emit("clean-finished", cleanResult({ method: "safest", passesCompleted: 2, cancelled: true }));
  await app.sees({
    "#message": plain("Cleaning stopped after 2 of 7 passes."),
    "#doneDialog, #cancelBtn, #scanResult": HIDDEN,
    "#insight": /^Deleted files can/,
    "#startBtn": ENABLED,
  });
});

pageTest("only the disk that was cleaned is shown as cleaned", { list_disks: [STICK, OTHER_STICK] }, async (app) => {
  const slowFolders = heldAnswer();
  app.answers.system_folders = slowFolders;
  await app.click("#startBtn");
  await app.chooseDisk("Backup");
  slowFolders.give([]);
  await app.click("#confirmDialog [value=ok]");
  await app.sees({ "#cancelBtn": VISIBLE, "#diskTitle": "Stick (E:\\)" });

  await app.emit("clean-progress", cleanProgress());
  await app.emit("clean-finished", cleanResult());
  await app.click("#doneDialog button");
  await app.sees({ "#insight": "Free space cleaned" });
  await app.called("start_cleaning", [{ mount: "E:\\", method: "fast", remove: [] }]);

  // A page that was reloaded meanwhile hears the end of a cleaning without knowing its disk.
  await app.load({ list_disks: [OTHER_STICK, STICK] });
  await app.emit("clean-progress", cleanProgress());
  await app.emit("clean-finished", cleanResult());
  app.answers.list_disks = [OTHER_STICK];
  await app.click("#doneDialog button");
  await app.sees({ "#diskSelect option": { count: 1 }, "#insight": /^Deleted files can/, "#lgCleaned": "0 bytes" });
});

pageTest("nothing is cleaned when another stick has taken the place of the confirmed one", {}, async (app) => {
  await app.click("#startBtn");
  await app.sees({ "#confirmDialog": VISIBLE });
  app.answers.list_disks = [{ ...STICK, name: "Backup" }];
  await app.click("#confirmDialog [value=ok]");
  await app.sees({ "#message": error("Disk E:\\ is no longer available.") });
  await app.called("start_cleaning", []);
});
