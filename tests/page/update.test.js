import { HIDDEN, error } from "./support/expectations.js";
import { pageTest } from "./support/page-test.js";
import { scanFinished } from "./support/records.js";
import { heldAnswer, refusal } from "./support/scripted-backend.js";

const UPDATE = { version: "0.2.0", currentVersion: "0.1.4" };
const OFFER = { text: "Install update 0.2.0", title: "Morvane 0.2.0 is available (you have 0.1.4).", disabled: false };

pageTest("a failed check leaves no trace", { check_update: refusal("Offline.") }, async (app) => {
  await app.called("check_update", [undefined]);
  await app.sees({ "#updateBtn": HIDDEN, "#message": "" });
});

pageTest("an update waits for a running job", { check_update: UPDATE }, async (app) => {
  const waiting = {
    "#updateBtn": OFFER,
    "#message": error("Wait until cleaning or the scan has finished, then install the update."),
  };
  await app.startReading("#quickScanBtn");
  await app.click("#updateBtn");
  await app.sees(waiting);
  await app.emit("scan-finished", scanFinished());
  await app.startCleaning();
  await app.click("#updateBtn");
  await app.sees(waiting);
  await app.called("install_update", []);
});

pageTest("the button follows the download and comes back after a failure", { check_update: UPDATE }, async (app) => {
  const installation = heldAnswer();
  app.answers.install_update = installation;
  await app.click("#updateBtn");
  const steps = [
    [{ downloaded: 100, total: null, phase: "downloading" }, "Downloading update…"],
    [{ downloaded: 2500, total: 5000, phase: "downloading" }, "Downloading update… 50%"],
    [{ downloaded: 0, total: null, phase: "installing" }, "Installing update…"],
  ];
  for (const [progress, text] of steps) {
    await app.emit("update-progress", progress);
    await app.sees({ "#updateBtn": { text, disabled: true } });
  }
  installation.give(refusal("The update could not be installed: bad signature"));
  await app.sees({ "#updateBtn": OFFER, "#message": error("The update could not be installed: bad signature") });

  // The native side drops an update that has failed, and says so.
  app.answers.install_update = refusal("No update available. Restart Morvane to check again.");
  await app.click("#updateBtn");
  await app.sees({ "#message": error("No update available. Restart Morvane to check again.") });
});
