import { DISABLED, ENABLED, HIDDEN, error, ok } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { OTHER_STICK, STICK, cleanResult, scanFinished } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const dots = (count, truncated = false) => ({ count, bytes: count * 1000, truncated });

pageTest("the box tells the count, when there is one", { count_dot_files: dots(2) }, async (app) => {
  const cases = [
    [dots(1), '1 macOS "._" file (1.00 kB)'],
    [dots(0), HIDDEN],
    [dots(1284, true), 'At least 1,284 macOS "._" files (1.28 MB)'],
    [refusal("Unreadable."), HIDDEN],
  ];
  for (const [answer, headline] of cases) {
    app.answers.count_dot_files = answer;
    await app.click("#refreshBtn");
    await app.sees({ "#dotBox b": headline, "#message": "" });
  }
});

pageTest("each disk is counted once, and a count that was overtaken is dropped", {}, async (app) => {
  const [stale, fresh] = [heldAnswer(), heldAnswer()];
  const counts = [stale, fresh, dots(5)];
  await app.called("count_dot_files", [{ mount: "E:\\" }]);
  await app.load({ list_disks: [STICK, OTHER_STICK], count_dot_files: () => counts.shift() });
  await app.click("#refreshBtn");
  await app.called("count_dot_files", Array(3).fill({ mount: "E:\\" }));
  await app.chooseDisk("Backup");
  fresh.give(dots(2));
  stale.give(dots(900));
  await app.sees({ "#dotBox b": /^5 / });
  await app.chooseDisk("Stick");
  await app.sees({ "#dotBox b": /^2 / });
  await app.called("count_dot_files", [...Array(3).fill({ mount: "E:\\" }), { mount: "F:\\" }]);
});

pageTest("a removal reports its outcome and counts what is left", { count_dot_files: dots(1300) }, async (app) => {
  const cases = [
    // [answer of the removal, files left, status line]
    [refusal("Not now."), 1299, error("Not now.")],
    [
      { removed: 1298, removedBytes: 2e6, left: 1 },
      1,
      error('1,298 "._" files removed (2.00 MB). 1 could not be removed.'),
    ],
    [{ removed: 1, removedBytes: 1000, left: 0 }, 0, ok('1 "._" file removed (1.00 kB).')],
  ];
  for (const [answer, left, message] of cases) {
    const removal = heldAnswer();
    Object.assign(app.answers, { clean_dot_files: removal, count_dot_files: dots(left) });
    await app.click("#dotCleanBtn");
    await app.sees({ "#dotCleanBtn": { text: "Removing…", disabled: true } });
    removal.give(answer);
    await app.sees({ "#message": message, "#dotBox b": left ? new RegExp(`^${left.toLocaleString("en")} `) : HIDDEN });
  }
  await app.called("clean_dot_files", Array(3).fill({ mount: "E:\\" }));
});

pageTest("a scan locks the removal; a cleaning hides it and counts anew", { count_dot_files: dots(3) }, async (app) => {
  await app.startReading("#quickScanBtn");
  await app.sees({ "#dotCleanBtn": DISABLED });
  await app.emit("scan-finished", scanFinished());
  await app.sees({ "#dotCleanBtn": ENABLED });

  await app.startCleaning();
  await app.sees({ "#dotBox": HIDDEN });
  app.answers.count_dot_files = dots(2);
  await app.emit("clean-finished", cleanResult({ cancelled: true }));
  await app.sees({ "#dotBox b": /^2 / });
});
