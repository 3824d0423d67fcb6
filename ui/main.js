// The start of the page. Imports point one way:
//
//   flows/    what the user does and what the jobs report: they invoke commands and change the state
//   views/    what is drawn from the state
//   common/   the state, the backend, formatters and helpers for the document
//   demo/     the backend of a page that was opened outside the application

import { cleaningEvents, wireCleaning } from "./flows/cleaning.js";
import { loadDisks, wireDiskChoice } from "./flows/disks.js";
import { wireDotFiles } from "./flows/dot-files.js";
import { wireFormatting } from "./flows/formatting.js";
import { recoveryEvents, wireRecovery } from "./flows/recovery.js";
import { scanEvents, wireScan } from "./flows/scan.js";
import { searchEvents, wireSearch } from "./flows/search.js";
import { checkUpdate, updateEvents, wireUpdate } from "./flows/update.js";
import { backend, subscribe } from "./common/backend.js";
import { showFailure } from "./common/dom.js";
import { state } from "./common/state.js";
import { loadStats, showVersion } from "./views/footer.js";

/** The web view would reload the page on these keys, and a running job would lose its progress and its Stop button. */
function refuseReload(event) {
  if (event.key === "F5" || (event.ctrlKey && event.key.toLowerCase() === "r")) event.preventDefault();
}

async function init() {
  if (window.morvaneBridge) addEventListener("keydown", refuseReload);
  state.info = await backend.invoke("app_info");
  showVersion(state.info);

  wireDiskChoice();
  wireDotFiles();
  wireFormatting();
  wireCleaning();
  await subscribe({ ...cleaningEvents, ...scanEvents, ...updateEvents });
  wireUpdate();
  wireScan();
  wireSearch();
  await subscribe({ ...searchEvents, ...recoveryEvents });
  wireRecovery();

  // The disks come last: without one no job can be started, so none can report before the page listens.
  await Promise.all([loadDisks(), loadStats()]);
  checkUpdate();
}

init().catch(showFailure);
