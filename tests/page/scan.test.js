import assert from "node:assert/strict";

import { DISABLED, ENABLED, HIDDEN, VISIBLE, error, plain } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { GB, OTHER_STICK, STICK, deletedFiles, findFinished, scanFinished } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

pageTest("a running scan locks the page and shows how much it has read", {}, async (app) => {
  await app.startReading("#quickScanBtn");
  await app.sees({
    "#message": plain("Windows asks for permission (User Account Control) to read the disk."),
    "#scanNote": /a sample of 268.44 MB spread over the 40.00 GB of free space/,
    ".controls :enabled:not(option)": [],
  });
  await app.emit("scan-progress", { scannedBytes: 50e6, totalBytes: 200e6, percent: 25 });
  await app.sees({
    "#message": "",
    "#scanPercent": "50.00 MB of a 200.00 MB sample",
    "#barScan": { width: "25%" },
    "#lgScanRow": "Scanned (sample) 50.00 MB <1%",
    "#lgFree": "39.95 GB",
  });
  await app.click("#cancelScanBtn");
  await app.called("cancel_scan", [undefined]);
  await app.emit("scan-finished", scanFinished({ cancelled: true }));

  await app.startReading("[data-scan=full]");
  await app.emit("scan-progress", { scannedBytes: 10 * GB, totalBytes: 40 * GB, percent: 24.5 });
  await app.sees({
    "#scanPercent": "25% · 10.00 GB",
    "#lgScanRow": "Scanned 10.00 GB 10%",
    "#scanNote, #scanResult": HIDDEN,
  });
  await app.called("scan_disk", [
    { mount: "E:\\", full: false },
    { mount: "E:\\", full: true },
  ]);
});

pageTest(
  "a result is worded by what the scan found, and stays with its disk",
  { list_disks: [STICK, OTHER_STICK] },
  async (app) => {
    const cases = [
      // [members of the result, class of the box, lines, chips]
      [
        { dataClusters: 0 },
        "clean",
        ["The free space is clean", "No remaining data found in 40.00 GB of free space (FAT32)."],
        [],
      ],
      [{ dataClusters: 0, cancelled: true }, "found", ["Scan stopped"], []],
      [
        { estimatedDataBytes: 1000, fileStarts: { PDF: 1 } },
        "found",
        [
          "1.00 kB of deleted data can still be recovered",
          "Less than 1% of the free space still contains data, including 1 recognisable file.",
        ],
        ["1 × PDF"],
      ],
      [
        { fullScan: false, fileStarts: { Archive: 7, PDF: 7, Photo: 4120 }, textBytes: 2e6 },
        "found",
        [
          "about 10.00 GB of deleted data can still be recovered",
          "25% of the free space still contains data, including 4134 recognisable files, and text such as documents " +
            "or code. Quick scan: a sample of the free space; a full scan gives exact figures.",
        ],
        ["4120 × Photo", "7 × Archive", "7 × PDF", "about 2.00 MB of text / code"],
      ],
    ];
    for (const [members, level, lines, chips] of cases) {
      await app.startReading("#scanBox button:text('Full scan'):visible");
      await app.emit("scan-finished", scanFinished(members));
      await app.chooseDisk("Backup");
      await app.sees({ "#scanIntro": VISIBLE, "#insight": VISIBLE });
      await app.chooseDisk("Stick");
      await app.sees({
        "#scanBox": { className: `scanbox result ${level}` },
        "#scanResult p": lines,
        ".file-types li": chips,
        "#insight": HIDDEN,
      });
    }
  },
);

pageTest("a refused or failed scan leaves the earlier result", {}, async (app) => {
  const earlierResult = { ".scan-head": /^10.00 GB of deleted data/, "#diskSelect": ENABLED };
  await app.startReading("#fullScanBtn");
  await app.emit("scan-finished", scanFinished());
  await app.startReading("[data-scan=quick]");
  await app.emit("scan-failed", "Error while scanning: no disk");
  await app.sees({ "#message": error("Error while scanning: no disk"), ...earlierResult });

  app.answers.scan_disk = refusal("A scan is already running.");
  await app.click("[data-scan=quick]");
  await app.sees({ "#message": error("A scan is already running."), ...earlierResult });
});

pageTest("a failure for lack of disk access offers the settings and a quick scan", {}, async (app) => {
  app.answers.open_privacy_settings = refusal("Not available on this platform.");
  await app.startReading("#findBtn");
  await app.emit("find-failed", "Give it Full Disk Access.");
  await app.sees({ "#scanResult p": ["Full Disk Access needed", "Give it Full Disk Access."], "#message": "" });
  await app.click("#privacyBtn");
  await app.sees({ "#message": error("Not available on this platform.") });
  await app.startReading("#retryScanBtn");
  await app.called("scan_disk", [{ mount: "E:\\", full: false }]);
});

pageTest("a double click starts one scan, and the keys that would reload the page do nothing", {}, async (app) => {
  const slowStart = heldAnswer();
  app.answers.scan_disk = slowStart;
  await app.click("#fullScanBtn");
  await app.click("#fullScanBtn");
  slowStart.give(null);
  await app.sees({ "#scanLabel": "Full scan of the free space…" });
  await app.called("scan_disk", [{ mount: "E:\\", full: true }]);

  const keys = [{ key: "F5" }, { key: "R", ctrlKey: true }, { key: "r" }];
  const press = (all) => all.map((key) => dispatchEvent(new KeyboardEvent("keydown", { ...key, cancelable: true })));
  assert.deepEqual(await app.tab.evaluate(press, keys), [false, false, true]);
});

pageTest("a search reports its phases and leaves the found box", {}, async (app) => {
  await app.startReading("#findBtn");
  await app.called("find_deleted", [{ mount: "E:\\" }]);
  await app.emit("find-progress", { phase: "names", scannedBytes: 0, totalBytes: 40 * GB, percent: 0, found: 3 });
  await app.sees({
    "#scanLabel": "Reading folders for deleted files…",
    "#message": /^Windows asks/,
    "#startBtn": DISABLED,
  });
  await app.emit("find-progress", {
    phase: "content",
    scannedBytes: 4 * GB,
    totalBytes: 40 * GB,
    percent: 10,
    found: 1500,
  });
  await app.sees({
    "#scanRunning span": ["Searching the free space for deleted files…", "10% · 1,500 found"],
    "#lgScanRow": "Searched 4.00 GB 4%",
    "#message": "",
  });

  await app.emit("find-finished", findFinished([], { cancelled: true }));
  await app.sees({ "#recSummary": "No deleted files were found.", "#recGo": DISABLED, "#recAll": { checked: false } });
  await app.click("#recClose");
  await app.sees({
    "#message": plain("Search stopped; the list shows what was found so far."),
    "#foundBox": "No deleted files found on this disk (search stopped).",
  });

  await app.search(deletedFiles(1));
  await app.click("#recClose");
  await app.sees({ "#foundBox": "1 deleted file found (1.00 kB) Choose which files to recover. Show deleted files" });
});

pageTest("a refused search keeps the earlier one, a failed search does not", {}, async (app) => {
  await app.search(deletedFiles(2));
  await app.click("#recClose");
  app.answers.find_deleted = refusal("Wait until cleaning has finished.");
  await app.click("#findBtn");
  await app.sees({ "#message": error("Wait until cleaning has finished."), "#foundShowBtn": ENABLED });

  app.answers.find_deleted = null;
  await app.startReading("#findBtn");
  await app.emit("find-failed", "The disk was removed.");
  await app.sees({ "#message": error("The disk was removed."), "#foundBox, #lgScanRow": HIDDEN, "#findBtn": ENABLED });
});

pageTest("a search of a disk that is not shown opens no dialog", { list_disks: [STICK, OTHER_STICK] }, async (app) => {
  await app.emit("find-finished", findFinished(deletedFiles(2), { mount: "F:\\" }));
  await app.sees({ "#recoverDialog, #foundBox": HIDDEN });
  await app.chooseDisk("Backup");
  await app.click("#foundShowBtn");
  await app.sees({ "#recTitle": 'Deleted files on "Backup"' });
});
