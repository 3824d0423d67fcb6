import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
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

  // Two controls or texts that the user sees should never cover each other. Behind an open dialog the page cannot be
  // seen, and what a panel has scrolled away is not seen either.
  function coverings() {
    const SLACK_PX = 1;
    const CONTROLS = "button, input, select, img, svg";
    const scope = document.querySelector("dialog[open]") ?? document.body;
    const seen = (element) => element.checkVisibility({ opacityProperty: true, visibilityProperty: true });

    function seenPart(rect, element) {
      let { left, top, right, bottom } = rect;
      for (let clipper = element.parentElement; clipper; clipper = clipper.parentElement) {
        if (getComputedStyle(clipper).overflow === "visible") continue;
        const box = clipper.getBoundingClientRect();
        left = Math.max(left, box.left + clipper.clientLeft);
        top = Math.max(top, box.top + clipper.clientTop);
        right = Math.min(right, box.left + clipper.clientLeft + clipper.clientWidth);
        bottom = Math.min(bottom, box.top + clipper.clientTop + clipper.clientHeight);
      }
      return right - left > SLACK_PX && bottom - top > SLACK_PX ? { left, top, right, bottom } : null;
    }

    // A control is one piece; a text is one piece per line, so that texts side by side on a line do not count.
    const pieces = [];
    const add = (owner, rect, what) => {
      const part = seenPart(rect, owner);
      if (part) pieces.push({ owner, what, part });
    };
    for (const control of scope.querySelectorAll(CONTROLS)) {
      if (!control.closest("svg *") && seen(control)) add(control, control.getBoundingClientRect(), control);
    }
    const texts = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT);
    for (let text = texts.nextNode(); text; text = texts.nextNode()) {
      const owner = text.parentElement;
      if (!text.data.trim() || owner.closest(`${CONTROLS}, option`) || !seen(owner)) continue;
      const range = document.createRange();
      range.selectNodeContents(text);
      for (const line of range.getClientRects()) add(owner, line, text);
    }

    const covered = [];
    const overlap = (a, b) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > SLACK_PX &&
      Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > SLACK_PX;
    const name = ({ owner, what }) =>
      (what instanceof Text ? `"${what.data.trim().slice(0, 30)}" in ` : "") + describe(owner);
    pieces.forEach((piece, index) => {
      for (const other of pieces.slice(index + 1)) {
        if (piece.what !== other.what && overlap(piece.part, other.part))
          covered.push(`${name(piece)} covers ${name(other)}`);
      }
    });
    return covered;
  }

  const rules = [
    // A field shows a part of its long value by design.
    ["html, body, body :not(select, option, input, svg *)", tooWide, "is too wide"],
    ["html, body, dialog.wide", tooHigh, "scrolls"],
    ["p, form", spills, "runs into what follows"],
    [".panel, .statusbar, dialog", outsideWindow, "leaves the window"],
    ["#chart", (chart) => chart.clientWidth < 120, "is squeezed"],
  ];
  const faults = rules.flatMap(([selector, isFaulty, fault]) => {
    const faulty = shown(selector).filter(isFaulty);
    return faulty.map((element) => `${describe(element)} ${fault}`);
  });
  return [...faults, ...coverings()];
}

// A folder to keep a picture of every stop in, for a person to look at.
const SCREENSHOTS = process.env.MORVANE_SCREENSHOTS;
if (SCREENSHOTS) mkdirSync(SCREENSHOTS, { recursive: true });
const fileNameOf = (...parts) => `${parts.join("-").replace(/[^\w.]+/g, "-")}.png`;

for (const colorScheme of ["light", "dark"]) {
  for (const { width, height } of [DEFAULT_WINDOW, SMALLEST_WINDOW]) {
    const where = `in the ${colorScheme} scheme at ${width} by ${height}`;
    pageTest(`long names wrap and nothing spills or overlaps ${where}`, {}, async (app) => {
      await app.tab.emulateMedia({ colorScheme });
      await app.tab.setViewportSize({ width, height });
      let step = 0;
      await tour(app, UNBROKEN_NAME, async (place) => {
        step++;
        // What the stop is about, which the last click may have scrolled away.
        await app.tab.locator(place).first().scrollIntoViewIfNeeded();
        if (SCREENSHOTS) {
          const path = join(
            SCREENSHOTS,
            fileNameOf(colorScheme, `${width}x${height}`, String(step).padStart(2, "0"), place),
          );
          // Bars at their new width, not on their way there.
          await app.tab.screenshot({ path, animations: "disabled" });
        }
        assert.deepEqual({ [place]: await app.tab.evaluate(layoutFaults) }, { [place]: [] });
      });
    });
  }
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
