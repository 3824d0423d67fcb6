// A first judgement, from a disk's type alone, of how recoverable its deleted data are.

import { $ } from "../common/dom.js";
import { joinPresent } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { state } from "../common/state.js";

// On these, deleted data is taken to stay even when the disk is an SSD.
const RETAINING_FILE_SYSTEMS = ["msdos", "vfat", "fat32", "exfat", "ntfs", "fuseblk", "hfs"];

const CLEANED = { level: "low", heading: "Free space cleaned" };
const READ_ONLY = {
  heading: "Read-only disk",
  text: "This disk cannot be written to, so its free space cannot be cleaned.",
};
const RETAINING = {
  level: "high",
  heading: "Deleted files can probably still be recovered",
  text:
    "On hard disks, USB sticks and memory cards, deleting a file only removes its name. " +
    "The content stays in the free space until it is overwritten, and recovery tools can find it. " +
    "Cleaning the free space makes it unrecoverable.",
};
const TRIMMING = {
  level: "low",
  heading: "Little chance of recoverable data",
  text:
    "This SSD normally erases deleted blocks itself (TRIM). " +
    "If disk encryption (FileVault, BitLocker, LUKS) is on, any remains are encrypted as well. " +
    "Cleaning still overwrites anything the drive kept.",
};
const UNKNOWN = {
  heading: "Deleted data may be recoverable",
  text: "The disk type could not be determined. Cleaning the free space makes previously deleted files unrecoverable.",
};

function insightFor(disk) {
  if (state.done?.mount === disk.mountPoint) return CLEANED;
  if (disk.readOnly) return READ_ONLY;
  if (disk.kind === "HDD" || disk.removable) return RETAINING;
  if (RETAINING_FILE_SYSTEMS.includes(disk.fileSystem.toLowerCase())) return RETAINING;
  return disk.kind === "SSD" ? TRIMMING : UNKNOWN;
}

export function showInsight(disk) {
  const { level, heading, text } = insightFor(disk);
  $("insight").className = joinPresent(" ", ["insight", level]);
  render($("insight"), html`<h3>${heading}</h3>${text && html`<p>${text}</p>`}`);
}
