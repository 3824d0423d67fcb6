import assert from "node:assert/strict";
import { pageTest } from "./support/page-test.js";
import { deletedFile } from "./support/records.js";
import { tour } from "./support/tour.js";

// Breaks out of a text, and out of an attribute in either kind of quotes.
const HOSTILE = `'" data-planted="1"><img data-planted src=x onerror=alert(1)>&amp;</table>`;
const NOTHING_PLANTED = { "[data-planted]": { count: 0 } };

pageTest("whatever comes from a disk is shown as text", {}, async (app) => {
  await tour(app, HOSTILE, async (place, showingText) => {
    await app.sees(NOTHING_PLANTED);
    for (const selector of showingText) {
      const text = await app.tab.locator(selector).first().textContent();
      assert.ok(text.includes(HOSTILE), `${selector} at ${place} reads ${text}`);
    }
  });
  await app.called("start_cleaning", [{ mount: `/media/${HOSTILE}`, method: "fast", remove: [HOSTILE] }]);
});

pageTest("a file's record cannot break out of its row", {}, async (app) => {
  await app.search([
    deletedFile(1, { name: "a.<b>x", modified: HOSTILE, chance: HOSTILE }),
    deletedFile(2, { preview: `data:,${HOSTILE}` }),
  ]);
  await app.sees({ ...NOTHING_PLANTED, ".thumb-icon": "<B>X", "td.c-date": HOSTILE, "#recRows td": { count: 12 } });
});
