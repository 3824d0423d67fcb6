// Tests that drive the page in a browser, each in a tab of its own. A console error or a policy violation fails them.

import assert from "node:assert/strict";
import { after, test } from "node:test";
import { startBrowser } from "./browser.js";
import { PATIENCE_MS, VISIBLE, eventually, expectPage } from "./expectations.js";
import { findFinished } from "./records.js";
import { scriptBackend } from "./scripted-backend.js";

// One browser serves all tests of a file.
let starting = null;
after(async () => (await starting)?.close());

async function watchForErrors(tab) {
  const errors = [];
  tab.on("pageerror", (failure) => errors.push(`Uncaught: ${failure.stack || failure}`));
  tab.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await tab.addInitScript(() => {
    addEventListener("securitypolicyviolation", (event) => console.error(`Violated ${event.violatedDirective}`));
  });
  return errors;
}

function browserTest(name, body) {
  test(name, async () => {
    starting ??= startBrowser();
    const browser = await starting;
    const tab = await browser.newTab();
    try {
      tab.setDefaultTimeout(PATIENCE_MS);
      const errors = await watchForErrors(tab);
      await body(tab, browser.url);
      assert.deepEqual(errors, []);
    } finally {
      await tab.close();
    }
  });
}

/** What a user can do and see. */
function userOf(tab) {
  const sees = (expectations) => expectPage(tab, expectations);
  return {
    tab,
    sees,
    click: (selector) => tab.click(selector),
    press: (key) => tab.keyboard.press(key),
    chooseDisk: (name) => tab.selectOption("#diskSelect", { label: name }),
    async startCleaning() {
      await tab.click("#startBtn");
      await tab.click("#confirmDialog [value=ok]");
      await sees({ "#cancelBtn": VISIBLE });
    },
    /** Starts a scan or a search with the given button. */
    async startReading(selector) {
      await tab.click(selector);
      await sees({ "#scanRunning": VISIBLE });
    },
  };
}

/** A test on a scripted backend that starts with `answers`. `body` gets the user's means and the backend's. */
export function pageTest(name, answers, body) {
  browserTest(name, async (tab, url) => {
    const user = userOf(tab);
    const backend = await scriptBackend(tab, answers);

    /** Loads the page anew with some answers changed, and waits until it has listed the disks or given up. */
    async function load(changedAnswers) {
      Object.assign(backend.answers, changedAnswers);
      await tab.goto(url);
      await tab.waitForSelector("#diskView:not(.hidden), #startBtn:disabled, #message.error");
    }

    await load();
    await body({
      ...user,
      ...backend,
      load,
      /** Waits until `command` has been called with just these arguments, one entry a call. */
      called: (command, calls) => eventually(() => assert.deepEqual(backend.callsOf(command), calls)),
      /** Runs a search on the stick that finds `files`, which opens the recovery dialog. */
      async search(files, members) {
        await user.startReading("#scanBox button:text('Find deleted files'):visible");
        await backend.emit("find-finished", findFinished(files, members));
        await user.sees({ "#recoverDialog": VISIBLE });
      },
    });
  });
}

/** A test on the demo backend. The page's clock stands still but for `wait(milliseconds)`. */
export function demoTest(name, body) {
  browserTest(name, async (tab, url) => {
    await tab.clock.install({ time: 0 });
    await tab.goto(url);
    await tab.clock.pauseAt(3_600_000);
    await body({ ...userOf(tab), wait: (milliseconds) => tab.clock.runFor(milliseconds) });
  });
}
