// How quick the recovery dialog stays with the longest list that a search can give. Each action is set against the time
// that the same browser needs to insert and lay out the same rows as ready-made markup, so the figures do not depend on
// the machine. Prints one line for each, and exits with 1 when one misses its target.

import { startBrowser } from "../tests/page/support/browser.js";
import { deletedFiles, findFinished } from "../tests/page/support/records.js";
import { scriptBackend } from "../tests/page/support/scripted-backend.js";

const FILES = 20_000;
const PREVIEWS = 400;
const ROWS = 5000;
const TARGET_RATIO = 2;
// Other work on the machine only ever adds time, so the best of several rounds counts.
const ROUNDS = 5;

// Runs in the page. All differ, so that the browser cannot decode one and reuse it.
function drawPreviews(count) {
  const canvas = Object.assign(document.createElement("canvas"), { width: 160, height: 120 });
  const context = canvas.getContext("2d");
  const pixels = context.createImageData(canvas.width, canvas.height);
  return Array.from({ length: count }, (_, seed) => {
    pixels.data.forEach((__, i) => (pixels.data[i] = i % 4 === 3 ? 255 : (i * (seed + 1)) % 251));
    context.putImageData(pixels, 0, 0);
    return canvas.toDataURL("image/jpeg", 0.3);
  });
}

/** All files have a good chance, so that the filter "good" shows the same rows as "all". */
function foundFiles(previews) {
  return deletedFiles(FILES, (id) => {
    const preview = previews[id - 1] ?? null;
    return preview ? { name: `IMG_${id}.JPG`, kind: "Photo (JPEG)", size: id * 4099, preview } : { size: id * 37 };
  });
}

// Runs in the page, with the dialog open. Gives the milliseconds of each action, its layout included.
async function measureRound(rowCount) {
  const $ = (id) => document.getElementById(id);
  const rows = $("recRows");

  async function time(action, expectedTicks) {
    // What the step before has left to paint is not this step's cost.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const start = performance.now();
    action();
    rows.getBoundingClientRect();
    const elapsed = performance.now() - start;

    const [boxes, ticks] = ["input", ":checked"].map((selector) => rows.querySelectorAll(selector).length);
    if (!$("recoverDialog").open || boxes !== rowCount || ticks !== expectedTicks) {
      throw new Error(`${action} left ${boxes} rows with ${ticks} ticks.`);
    }
    return elapsed;
  }

  function filterBy(value) {
    $("recFilter").value = value;
    $("recFilter").dispatchEvent(new Event("change"));
  }

  // Into an empty table, whereas the page's own steps also pay for removing the rows that were there.
  const markup = rows.innerHTML;
  rows.replaceChildren();
  const baseline = await time(() => (rows.innerHTML = markup), 0);

  $("recoverDialog").close();
  const open = await time(() => $("foundShowBtn").click(), 0);
  const filter = await time(() => filterBy("good"), 0);
  const firstRow = rows.rows[0];
  const tickOne = await time(() => firstRow.click(), 1);
  if (rows.rows[0] !== firstRow) throw new Error("Ticking one row rebuilt the table.");
  const tickAll = await time(() => $("recAll").click(), rowCount);
  $("recAll").click();
  return { baseline, open, filter, tickOne, tickAll };
}

async function measure(browser) {
  const tab = await browser.newTab();
  const backend = await scriptBackend(tab);
  await tab.goto(browser.url);
  await tab.waitForSelector("#findBtn");
  await backend.emit("find-finished", findFinished(foundFiles(await tab.evaluate(drawPreviews, PREVIEWS))));
  const results = [];
  while (results.length < ROUNDS) results.push(await tab.evaluate(measureRound, ROWS));
  return results;
}

const browser = await startBrowser();
const rounds = await measure(browser).finally(browser.close);

const best = (action) => Math.min(...rounds.map((round) => round[action]));
const NAMES = {
  open: "recovery dialog, open",
  filter: "recovery dialog, change filter",
  tickOne: "recovery dialog, tick one row",
  tickAll: "recovery dialog, tick all rows",
};
for (const [action, name] of Object.entries(NAMES)) {
  const ratio = best(action) / best("baseline");
  const met = ratio <= TARGET_RATIO;
  console.log(`${name}: ratio ${ratio.toFixed(2)} (target at most ${TARGET_RATIO}) ${met ? "ok" : "MISSED"}`);
  if (!met) process.exitCode = 1;
}
