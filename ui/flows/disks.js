// The list of disks and the choice among them.

import { backend } from "../common/backend.js";
import { $, setMessage } from "../common/dom.js";
import { state } from "../common/state.js";
import { clearDone, showDisk } from "../views/disk-view.js";

/** Chooses a disk if it is listed; otherwise the choice stays. Redraws nothing. */
export function selectDisk(mount) {
  if (state.disks.some((disk) => disk.mountPoint === mount)) $("diskSelect").value = mount;
}

/** Lists the disks anew and redraws the view. The choice falls to the first disk when the chosen one is gone. */
export async function loadDisks() {
  state.disks = await backend.invoke("list_disks");
  // Read only now, because the user may have chosen another disk while the list was being made.
  const chosen = $("diskSelect").value;
  $("diskSelect").replaceChildren(...state.disks.map((disk) => new Option(disk.name, disk.mountPoint)));
  selectDisk(chosen);
  showDisk();
}

/** `loadDisks` for a page that already has a list: when no new one comes, the old one is drawn again. */
export function reloadDisks() {
  return loadDisks().catch(showDisk);
}

/** A mount point passes to the next stick that is plugged in, so it alone does not prove that the disk is the same. */
export async function requireStillMounted(disk) {
  const isSame = (listed) =>
    ["mountPoint", "name", "fileSystem", "totalBytes"].every((key) => listed[key] === disk[key]);
  const disks = await backend.invoke("list_disks");
  if (!disks.some(isSame)) throw new Error(`Disk ${disk.mountPoint} is no longer available.`);
}

export function wireDiskChoice() {
  $("diskSelect").addEventListener("change", () => {
    setMessage("");
    clearDone();
    showDisk();
  });
  $("refreshBtn").addEventListener("click", () => {
    clearDone();
    state.dots.clear();
    reloadDisks();
  });
}
