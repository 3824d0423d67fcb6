import assert from "node:assert/strict";
import { DISABLED, ENABLED, HIDDEN, VISIBLE, error, plain } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { GB, OTHER_STICK, STICK, SYSTEM_DISK, cleanProgress } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const STATS = { today: { fast: GB, safer: 2 * GB, safest: 4 * GB }, total: { fast: 8 * GB, safer: 0, safest: GB } };

pageTest("the page starts with the first disk, its chart and the footer", { get_stats: STATS }, async (app) => {
  await app.sees({
    "#diskTitle": { textContent: "Stick  (E:\\)" },
    "#diskInfo div": [
      "Disk size 100.00 GB",
      "Free space 40.00 GB",
      "File system FAT32",
      "Type Unknown · removable",
      "Cluster size 4.00 kB",
      "Clusters 25,000,000",
      "Free clusters 10,000,000",
      "Drive E:\\",
    ],
    ".legend li": ["Used 60.00 GB 60%", "Free 40.00 GB 40%", "Cleaned 0 bytes 0%"],
    ".slice-label": ["60%", "40%"],
    ".statusbar span": ["Cleaned today: 7.00 GB", "Total cleaned: 9.00 GB", "Morvane 0.1.4 · windows"],
    "#noDisk, #progress, #updateBtn": HIDDEN,
  });
});

pageTest("a failure at the start is shown, and ends the start there", {}, async (app) => {
  await app.called("check_update", [undefined]);
  await app.load({ get_stats: refusal("No statistics.") });
  await app.sees({ "#message": error("No statistics."), "#diskView": VISIBLE });
  await app.load({ app_info: refusal("No state.") });
  await app.sees({ "#message": error("No state."), "#version": "", "#diskView": HIDDEN });

  // No drawing has disabled these two buttons, and there is no disk for them to act on.
  await app.load({ app_info: { version: "0.1.4", platform: "linux" }, list_disks: refusal("No list.") });
  await app.click("#startBtn");
  await app.click("#formatBtn");
  await app.sees({ dialog: HIDDEN });
  await app.called("check_update", [undefined]);
});

pageTest("the view follows what kind of disk is chosen", {}, async (app) => {
  const insight = (level, heading) => ({
    "#insight": { className: `insight ${level}`.trim() },
    "#insight h3": heading,
  });
  const retaining = insight("high", "Deleted files can probably still be recovered");
  const cases = [
    [
      {},
      {
        ...retaining,
        "#diskTitle": "C:\\",
        "#scanResult": /^The deep scan .* FAT and exFAT/,
        "#scanBox button": HIDDEN,
      },
    ],
    [{ kind: "HDD", fileSystem: "ext4" }, retaining],
    [{ fileSystem: "ext4" }, insight("low", "Little chance of recoverable data")],
    [{ kind: "Unknown", fileSystem: "ext4" }, insight("", "Deleted data may be recoverable")],
    [
      { kind: "HDD", readOnly: true, deepScan: true },
      { ...insight("", "Read-only disk"), "#startBtn": DISABLED, "#scanBox": HIDDEN },
    ],
    [{ blockSize: 0, totalBlocks: 0, freeBlocks: 0 }, { "#diskInfo": /size — Clusters — Free clusters — / }],
    [{ availableBytes: 7 * GB }, { ".slice-label": ["93%", "7%"] }],
    [{ availableBytes: 6.9 * GB }, { ".slice-label": ["93%"] }],
    [{ availableBytes: 1000 }, { "#pcFree": "<1%" }],
    [{ availableBytes: 0 }, { ".slice-label": ["100%"], "#chart ellipse[fill='#e2786f']": VISIBLE }],
    [
      { totalBytes: 0, availableBytes: 0 },
      { "#chart path, #chart text": { count: 0 }, ".share": ["0%", "0%", "0%"] },
    ],
  ];
  for (const [members, expectations] of cases) {
    app.answers.list_disks = [{ ...SYSTEM_DISK, ...members }];
    await app.click("#refreshBtn");
    await app.sees(expectations);
  }
});

pageTest("a refresh keeps the choice for as long as the disk is listed", {}, async (app) => {
  const refresh = (answer) => {
    app.answers.list_disks = answer;
    return app.click("#refreshBtn");
  };
  const slowList = heldAnswer();
  await refresh(slowList);
  await app.chooseDisk(SYSTEM_DISK.name);
  slowList.give([OTHER_STICK, STICK, SYSTEM_DISK]);
  await app.sees({ "#diskSelect option": { count: 3 }, "#diskTitle": "C:\\" });

  await refresh(refusal("No list."));
  await app.sees({ "#diskSelect option": { count: 3 }, "#message": plain("") });
  await refresh([OTHER_STICK, STICK]);
  await app.sees({ "#diskTitle": "Backup (F:\\)", "#startBtn": ENABLED });
  await refresh([]);
  await app.sees({ "#noDisk": VISIBLE, "#diskView": HIDDEN, "#startBtn": DISABLED, "#formatBtn": DISABLED });
});

pageTest("the chart shows how far a cleaning's pass has come", {}, async (app) => {
  const [RED, GOLD, PURPLE, GREEN] = ["#e2786f", "#f2b830", "#9b6ad6", "#6cc08b"];
  const tops = (attribute) =>
    app.tab.$$eval("#chart path[stroke]", (paths, name) => paths.map((path) => path.getAttribute(name)), attribute);
  const cases = [
    [{}, [RED, GOLD, GREEN], ["Used 60.00 GB 60%", "Free 30.00 GB 30%", "Cleaned 10.00 GB 10%"]],
    [{ passWritten: 50 * GB }, [RED, GOLD], ["Used 60.00 GB 60%", "Free 0 bytes 0%", "Cleaned 40.00 GB 40%"]],
    [{ passTarget: 200 * GB }, [GOLD, GREEN], ["Used 0 bytes 0%", "Free 190.00 GB 95%", "Cleaned 10.00 GB 5%"]],
    [
      { pass: 2, passes: 3 },
      [RED, PURPLE, GOLD],
      ["Used 60.00 GB 60%", "Free 0 bytes 0%", "Cleaned · 00 30.00 GB 30%", "Cleaned · FF 10.00 GB 10%"],
    ],
  ];
  await app.startCleaning();
  for (const [members, colors, legend] of cases) {
    await app.emit("clean-progress", cleanProgress(members));
    await app.sees({ ".legend li": legend });
    assert.deepEqual(await tops("fill"), colors);
  }
  // 60% from twelve o'clock, clockwise, by the large arc.
  assert.equal((await tops("d"))[0], "M210 92 L210.00 12.00 A196 80 0 1 1 94.79 156.72 Z");
});
