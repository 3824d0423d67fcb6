// The update button: hidden until the check finds a newer version, which a click then installs.

import { backend } from "../common/backend.js";
import { $, setMessage, setText, setVisible, showFailure } from "../common/dom.js";
import { state } from "../common/state.js";

function offerUpdate() {
  const { version, currentVersion } = state.update;
  setText("updateBtn", `Install update ${version}`);
  $("updateBtn").title = `Morvane ${version} is available (you have ${currentVersion}).`;
  $("updateBtn").disabled = false;
  setVisible("updateBtn", true);
}

export async function checkUpdate() {
  // Being offline is no news to the user.
  const update = await backend.invoke("check_update").catch(() => null);
  if (!update) return;
  state.update = update;
  offerUpdate();
}

async function installUpdate() {
  if (state.cleaning || state.scanning) {
    setMessage("Wait until cleaning or the scan has finished, then install the update.", "error");
    return;
  }
  $("updateBtn").disabled = true;
  setText("updateBtn", "Downloading update…");
  try {
    // On success no answer comes: the application restarts.
    await backend.invoke("install_update");
  } catch (failure) {
    offerUpdate();
    showFailure(failure);
  }
}

function onUpdateProgress({ phase, downloaded, total }) {
  if (phase === "installing") setText("updateBtn", "Installing update…");
  else if (total) setText("updateBtn", `Downloading update… ${Math.round((downloaded / total) * 100)}%`);
}

export const updateEvents = { "update-progress": onUpdateProgress };

export function wireUpdate() {
  $("updateBtn").addEventListener("click", installUpdate);
}
