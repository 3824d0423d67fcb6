// Every flow, without a pointer. The flows run on the demo, whose jobs end by themselves.

import assert from "node:assert/strict";
import { HIDDEN, VISIBLE, plain } from "./support/expectations.js";
import { demoTest, pageTest } from "./support/page-test.js";
import { deletedFiles } from "./support/records.js";

const MAX_TAB_STOPS = 30;

/** Tabs to a control, checks that its focus can be seen, and presses keys on it. */
async function use(app, selector, ...keys) {
  await app.sees({ [selector]: VISIBLE });
  const hasFocus = () => app.tab.evaluate((wanted) => document.activeElement.matches(wanted), selector);
  for (let stops = 0; !(await hasFocus()); stops++) {
    assert.ok(stops < MAX_TAB_STOPS, `Tab never reaches ${selector}`);
    await app.press("Tab");
  }
  assert.equal(await app.tab.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), "solid");
  for (const key of keys) await app.press(key);
}

function keyboardTest(name, body) {
  demoTest(`by keyboard: ${name}`, async (app) => {
    await use(app, "#diskSelect", "ArrowDown");
    await app.sees({ "#diskTitle": /^USB STICK/ });
    await body(app);
  });
}

keyboardTest("cleaning, declined, stopped and to its end", async (app) => {
  await use(app, "[value=fast]", "ArrowDown");
  await use(app, "#startBtn", "Enter");
  await use(app, "#confirmDialog [value=cancel]", "Enter");
  await app.sees({ "#confirmDialog": HIDDEN, "#cancelBtn": HIDDEN, "#message": plain("") });
  await use(app, "#startBtn", "Enter");
  await use(app, "#confirmDialog [value=ok]", "Enter");
  await use(app, "#cancelBtn", "Space");
  await app.wait(250);
  await app.sees({ "#message": /^Cleaning stopped/ });

  await use(app, "[value=safer]", "ArrowUp");
  await use(app, "#startBtn", "Enter");
  await use(app, "[value='.fseventsd']", "Space");
  await app.sees({ "#confirmFolderList :checked": { count: 1 } });
  await use(app, "#confirmDialog [value=ok]", "Enter");
  await app.sees({ "#cancelBtn": VISIBLE });
  await app.wait(6200);
  await app.sees({ "#doneDialog :focus": "OK" });
  await app.press("Enter");
  await app.sees({ "#insight": "Free space cleaned" });
  await use(app, "#refreshBtn", "Enter");
  await app.sees({ "#progress": HIDDEN });
});

keyboardTest("scan, search and recovery", async (app) => {
  await use(app, "#fullScanBtn", "Enter");
  await use(app, "#cancelScanBtn", "Enter");
  await app.wait(250);
  await use(app, "[data-scan=find]", "Enter");
  await app.wait(2250);
  await app.sees({ "#scanPercent": "90% · 33 found" });
  await app.wait(250);
  await use(app, "#recFilter", "ArrowDown");
  await use(app, "#recAll", "Space");
  await use(app, "input[data-id='2']", "Space");
  await use(app, "#recGo", "Enter");
  await use(app, "#recStop");
  await app.wait(900);
  await app.sees({
    "#recMessage": /^3 files recovered \(3.00 MB\) in "\/Users\/demo\/Desktop\//,
    "#recOpen": "Show folder",
  });
  await use(app, "#recOpen", "Enter");
  await use(app, "#recClose", "Enter");
  await use(app, "#foundShowBtn", "Enter");
  await app.sees({ "#recSummary": "7 files · 55.91 MB · 5 with a good chance of recovery" });
});

keyboardTest('"._" files, formatting and the update', async (app) => {
  await use(app, "#dotCleanBtn", "Enter");
  await app.sees({ "#message": '1,284 "._" files removed (5.26 MB).', "#dotBox": HIDDEN });

  await use(app, "#formatBtn", "Enter");
  await use(app, "#formatCancel", "Enter");
  await app.sees({ "#formatDialog": HIDDEN, "#diskTitle": /^USB STICK/ });
  await use(app, "#formatBtn", "Enter");
  await use(app, "#formatFs", "ArrowUp");
  await use(app, "#formatName", "Control+a", "n", "e", "w");
  await use(app, "#formatConfirm", "Space");
  await use(app, "#formatGo", "Enter");
  await app.wait(1500);
  await app.sees({
    "#message": /^"new" is formatted as exFAT/,
    "#diskTitle": "new (/Volumes/new)",
    "#lgUsed": "2.00 MB",
  });

  await use(app, "#updateBtn", "Enter");
  await app.wait(1200);
  await app.sees({ "#updateBtn": "Downloading update… 80%" });
  await app.wait(300);
  await app.sees({ "#updateBtn": "Installing update…" });
});

pageTest("by keyboard: a quick scan, and the box that asks for disk access", {}, async (app) => {
  await use(app, "#quickScanBtn", "Enter");
  await app.called("scan_disk", [{ mount: "E:\\", full: false }]);
  await app.emit("scan-failed", "Give it Full Disk Access.");
  await use(app, "#privacyBtn", "Enter");
  await app.called("open_privacy_settings", [undefined]);
  await use(app, "#retryScanBtn", "Space");
  await app.called("scan_disk", [
    { mount: "E:\\", full: false },
    { mount: "E:\\", full: false },
  ]);
});

pageTest("by keyboard: the Recover button is reached without passing every row", {}, async (app) => {
  await app.search(deletedFiles(200));
  await use(app, "input[data-id='1']", "Space");
  // Backwards over the select-all box, the filter and the window's own stop.
  for (let i = 0; i < 4; i++) await app.press("Shift+Tab");
  await app.sees({ ":focus": "Recover 1 file" });
});
