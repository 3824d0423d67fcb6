import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { PAGE_DIR } from "./support/browser.js";
import { HIDDEN, VISIBLE } from "./support/expectations.js";
import { demoTest } from "./support/page-test.js";

demoTest("the page opens from a file, on the demo", async (app) => {
  await app.tab.goto(pathToFileURL(join(PAGE_DIR, "index.html")).href);
  await app.sees({
    ".statusbar span": ["Cleaned today: 0 bytes", "Total cleaned: 5.00 GB", "Morvane 0.1.0 · browser demo"],
    "#diskInfo": /^Disk size 494.38 GB Free space 171.80 GB .* Mount point \/$/,
    ".brand-logo": { naturalWidth: 128, naturalHeight: 128 },
    "#dotBox, #scanIntro": HIDDEN,
  });
  await app.click("#formatBtn");
  await app.sees({ "#formatIntro": "The startup disk cannot be formatted." });
});

demoTest("the demo plays a quick scan, and a full scan that is stopped", async (app) => {
  await app.chooseDisk("USB STICK");
  await app.startReading("#quickScanBtn");
  await app.wait(2250);
  await app.sees({ "#scanPercent": "201.33 MB of a 268.44 MB sample · about 1s remaining" });
  await app.wait(750);
  await app.sees({ ".scan-head": /^about 6.40 GB/, ".scan-sub": /^22% .* 437 recognisable files, and text/ });

  await app.startReading("[data-scan=full]");
  await app.wait(1500);
  await app.sees({ "#scanPercent": "50% · 14.50 GB" });
  await app.click("#cancelScanBtn");
  await app.wait(250);
  await app.sees({ ".scan-head": "Scan stopped" });
});

demoTest("the demo plays a cleaning of three passes", async (app) => {
  await app.chooseDisk("USB STICK");
  await app.click("[value=safer]");
  await app.startCleaning();
  await app.wait(5000);
  await app.sees({ "#progressPass": "Pass 1 of 3", "#barPass": { width: "100%" } });
  await app.wait(250);
  await app.sees({
    "#progress span": ["Overwriting free space — 35.0%", "About 10s remaining", "Pass 2 of 3", "1.45 GB of 28.99 GB"],
  });
  await app.wait(9750);
  await app.sees({ "#message": "Removing the names of deleted files." });
  await app.wait(1200);
  await app.sees({ "#doneText": /^28.99 GB .* in 15s\. The names of 18 .* Spotlight index, File-event log\.$/ });
});

demoTest("a demo cleaning that is stopped at its very end finishes only once", async (app) => {
  await app.startCleaning();
  await app.wait(5500);
  await app.click("#cancelBtn");
  await app.wait(5000);
  await app.sees({ "#message": "Cleaning stopped after 0 of 1 passes.", "#doneDialog": HIDDEN, "#startBtn": VISIBLE });
});

demoTest("a demo recovery heeds no stop and recovers every file it was given", async (app) => {
  await app.chooseDisk("USB STICK");
  await app.startReading("#findBtn");
  // The list opens by itself when the search ends.
  await app.wait(2750);
  await app.click("#recAll");
  await app.click("#recGo");
  await app.click("#recStop");
  await app.wait(2400);
  await app.sees({
    "#recProgLabel": "Done",
    "#recMessage": /^7 files recovered \(7\.00 MB\) in ".*\/Recovered from USB STICK 2026-12-14 1530"\.$/,
  });
});
