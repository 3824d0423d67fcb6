import assert from "node:assert/strict";
import { DEFAULT_WINDOW, SMALLEST_WINDOW } from "./support/browser.js";
import { pageTest } from "./support/page-test.js";
import { deletedFiles } from "./support/records.js";
import { tour } from "./support/tour.js";

const UNBROKEN_NAME = "Holiday_2026_".repeat(5);

// Runs in the page.
function layoutFaults() {
  const describe = (element) => `${element.localName}#${element.id}.${element.className}`;
  const shown = (selector) => [...document.querySelectorAll(selector)].filter((element) => element.checkVisibility());
  const outsideWindow = (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return left < 0 || top < 0 || right > innerWidth || bottom > innerHeight;
  };
  const tooWide = (element) => element.scrollWidth > element.clientWidth + 1;
  const tooHigh = (element) => element.scrollHeight > element.clientHeight + 1;
  const spills = (element) => tooHigh(element) && getComputedStyle(element).overflowY === "visible";
  const rules = [
    // A field shows a part of its long value by design.
    ["html, body, body :not(select, option, input, svg *)", tooWide, "is too wide"],
    ["html, body, dialog.wide", tooHigh, "scrolls"],
    ["p, form", spills, "runs into what follows"],
    [".panel, .statusbar, dialog", outsideWindow, "leaves the window"],
    ["#chart", (chart) => chart.clientWidth < 120, "is squeezed"],
  ];
  return rules.flatMap(([selector, isFaulty, fault]) => {
    const faulty = shown(selector).filter(isFaulty);
    return faulty.map((element) => `${describe(element)} ${fault}`);
  });
}

for (const size of [DEFAULT_WINDOW, SMALLEST_WINDOW]) {
  pageTest(`long names wrap and nothing spills at ${size.width} by ${size.height}`, {}, async (app) => {
    await app.tab.setViewportSize(size);
    await tour(app, UNBROKEN_NAME, async (place) => {
      assert.deepEqual({ [place]: await app.tab.evaluate(layoutFaults) }, { [place]: [] });
    });
  });
}

pageTest("the list's header stays in view, and an empty status line keeps its room", {}, async (app) => {
  const top = async (selector) => (await app.tab.locator(selector).boundingBox()).y;
  const toolsTop = await top("#formatBtn");
  await app.emit("scan-failed", "One line.");
  await app.sees({ "#message": "One line." });
  assert.equal(await top("#formatBtn"), toolsTop);

  await app.search(deletedFiles(60));
  const headerTop = await top("#recAll");
  await app.click("tr[data-id='60']");
  assert.ok(Math.abs((await top("#recAll")) - headerTop) <= 1);
});

pageTest("the colours follow the system's scheme, the chart's at its next drawing", {}, async (app) => {
  const colors = () =>
    app.tab.evaluate(() => [
      getComputedStyle(document.body).backgroundColor,
      document.querySelector("#chart path[stroke]").getAttribute("stroke"),
    ]);
  assert.deepEqual(await colors(), ["rgb(243, 245, 247)", "#ffffff"]);
  await app.tab.emulateMedia({ colorScheme: "dark" });
  await app.chooseDisk("C:\\");
  assert.deepEqual(await colors(), ["rgb(22, 27, 31)", "#20272d"]);
});
