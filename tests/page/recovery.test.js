import assert from "node:assert/strict";
import { DISABLED, ENABLED, HIDDEN, VISIBLE, error, ok, plain } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { OTHER_STICK, deletedFile, deletedFiles, recoverResult } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const PREVIEW = `data:image/svg+xml;base64,${btoa('<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"/>')}`;

const FILES = [
  deletedFile(1, { name: "sea.jpg", kind: "Photo (JPEG)", size: 2e6, preview: PREVIEW }),
  deletedFile(2, { name: "_eadme", kind: "Text / code", chance: "partial" }),
  deletedFile(3, { name: "all.tar.gz", kind: "Archive (ZIP)", chance: "poor" }),
  deletedFile(4, { name: "clip.", kind: "Video document", foundBy: "content", folder: "", modified: null }),
];

const row = (id) => `tr[data-id="${id}"]`;

async function startRecovery(app) {
  await app.click("#recGo");
  await app.sees({ "#recStop": VISIBLE });
}

pageTest("the dialog lists and filters what the search found", {}, async (app) => {
  await app.search(FILES, { cancelled: true, truncated: true });
  await app.sees({
    "#recSummary":
      "4 files · 2.00 MB · 2 with a good chance of recovery · search stopped early · list limited to the first 20,000",
    "#recNote": /subfolder\. On FAT32 the first letter .* shown as "_"\. Files found by their content have no/,
    "#recRows tr": [
      "sea.jpg /Work · Photo (JPEG) 2.00 MB 2026-01-02 03:04 Good",
      "_EAD _eadme /Work · Text / code 1.00 kB 2026-01-02 03:04 Damaged",
      "GZ all.tar.gz /Work · Archive (ZIP) 1.00 kB 2026-01-02 03:04 Mostly overwritten",
      "clip. Found by content · Video document 1.00 kB — Good",
    ],
    "img.thumb": { naturalWidth: 9 },
  });
  const shown = { media: ["sea.jpg", "clip."], docs: ["_eadme"], other: ["all.tar.gz"], good: ["sea.jpg", "clip."] };
  for (const [filter, names] of Object.entries(shown)) {
    await app.tab.selectOption("#recFilter", filter);
    await app.sees({ ".rec-name": names });
  }
});

pageTest("ticks survive closing the dialog, but not a filter that hides them", {}, async (app) => {
  await app.search(FILES);
  await app.click(`${row(1)} .rec-name`);
  await app.sees({ "#recSelected": "1 selected · 2.00 MB", "#recGo": "Recover 1 file" });
  await app.click(`${row(2)} input`);
  await app.sees({ "#recGo": "Recover 2 files", "#recAll": { checked: false } });

  await app.tab.selectOption("#recFilter", "docs");
  await app.sees({ "#recGo": "Recover 1 file", "#recAll": { checked: true } });
  await app.press("Escape");
  await app.click("#foundShowBtn");
  await app.sees({ "#recFilter": { value: "all" }, "#recRows tr:has(:checked) .rec-name": ["_eadme"] });

  await app.click("#recAll");
  await app.sees({ "#recRows :checked": { count: 4 }, "#recGo": "Recover 4 files" });
  await app.click("#recAll");
  await app.sees({
    "#recRows :checked": { count: 0 },
    "#recSelected": "Select the files to recover.",
    "#recGo": DISABLED,
  });
});

pageTest("a long list stops at 5,000 rows, and ticking rebuilds none of them", {}, async (app) => {
  await app.search(deletedFiles(7000));
  const changes = await app.tab.evaluate(() => {
    const rows = document.getElementById("recRows");
    const observer = new MutationObserver(() => {});
    observer.observe(rows, { childList: true, subtree: true });
    for (const target of [rows.rows[1], rows.rows[5000], document.getElementById("recAll")]) target.click();
    return observer.takeRecords().length;
  });
  assert.equal(changes, 0);
  await app.sees({
    "#recRows tr:last-child": "2,000 more not shown; use the filter.",
    "#recGo": "Recover 5,000 files",
  });
});

pageTest("a recovery holds its dialog open until it has ended", {}, async (app) => {
  await app.search(FILES);
  await app.click(row(3));
  await app.click(row(1));
  await startRecovery(app);
  await app.called("recover_files", [{ mount: "E:\\", ids: [1, 3], dest: "C:\\Saved" }]);
  await app.emit("recover-progress", { doneFiles: 1, totalFiles: 2, doneBytes: 1000, totalBytes: 4000, percent: 25 });
  await app.click(row(2));
  for (let i = 0; i < 4; i++) await app.press("Escape");
  await app.sees({
    "#recProgress span": ["Recovering file 2 of 2", "1.00 kB of 4.00 kB"],
    "#recBar": { width: "25%" },
    "#recGo": { text: "Recover 2 files", disabled: true },
    "#recClose": DISABLED,
    "#diskSelect": DISABLED,
  });

  await app.click("#recStop");
  await app.called("cancel_scan", [undefined]);
  await app.emit("recover-finished", recoverResult({ cancelled: true }));
  await app.sees({
    "#recProgLabel": "Stopped",
    "#recMessage": ok('1 file recovered (1.00 kB) in "C:\\Saved\\Recovered".'),
    ".rec-foot button": ["Close", "Show in Explorer", "Recover 2 files"],
  });
  await app.click("#recOpen");
  await app.called("open_folder", [{ path: "C:\\Saved\\Recovered" }]);
  await app.press("Escape");
  await app.sees({ "#recoverDialog": HIDDEN, "#diskSelect": ENABLED });
});

pageTest("refusals and failures are told in the dialog, which stays ready for another try", {}, async (app) => {
  await app.search(FILES);
  await app.click(row(1));
  const refusals = [
    [{ choose_folder: null }, plain("")],
    [{ choose_folder: refusal("No picker.") }, error("No picker.")],
    [{ choose_folder: "E:\\", recover_files: refusal("Choose another disk.") }, error("Choose another disk.")],
  ];
  for (const [answers, message] of refusals) {
    Object.assign(app.answers, answers);
    await app.click("#recGo");
    await app.sees({ "#recMessage": message, "#recProgress": HIDDEN });
  }
  await app.called("recover_files", [{ mount: "E:\\", ids: [1], dest: "E:\\" }]);

  app.answers.recover_files = null;
  const recovered = '1 file recovered (1.00 kB) in "C:\\Saved\\Recovered".';
  const endings = [
    ["recover-finished", recoverResult({ failed: [..."abc"] }), `${recovered} 3 could not be recovered: a; b; c`],
    ["recover-finished", recoverResult({ failed: [..."abcde"] }), `${recovered} 5 could not be recovered: a; b; c …`],
    ["recover-failed", "The disk was removed.", "The disk was removed."],
  ];
  for (const [event, payload, text] of endings) {
    await startRecovery(app);
    await app.emit(event, payload);
    await app.sees({ "#recMessage": error(text), "#recClose": ENABLED, "#recStop": HIDDEN });
  }
  await app.sees({ "#recProgress, #recOpen": HIDDEN });
});

pageTest("a recovery reads the disk that was searched, and is never left without its Stop button", {}, async (app) => {
  const [slowList, slowPicker] = [heldAnswer(), heldAnswer()];
  Object.assign(app.answers, { list_disks: slowList, choose_folder: slowPicker });
  await app.click("#refreshBtn");
  await app.search(FILES);
  slowList.give([OTHER_STICK]);
  await app.sees({ "#diskTitle": /^Backup/ });

  await app.click(row(1));
  await app.tab.dblclick("#recGo");
  await app.click("#recClose");
  slowPicker.give("C:\\Saved");
  await app.sees({ "#recStop": ENABLED });
  await app.called("recover_files", [{ mount: "E:\\", ids: [1], dest: "C:\\Saved" }]);
});
