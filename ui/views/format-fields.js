// The content of the formatting dialog. The native side says which file systems it offers, and with which name rules.

import { $, setText, setVisible } from "../common/dom.js";
import { formatBytes, joinPresent } from "../common/formatters.js";

/** By a disk's present file system, the option that keeps it. */
const KEEPING_OPTIONS = {
  msdos: "fat32",
  vfat: "fat32",
  fat32: "fat32",
  exfat: "exfat",
  ntfs: "ntfs",
  ext4: "ext4",
  apfs: "apfs",
  hfs: "hfs",
};

let formatChoices = [];
let formatNotice = "";

export function chosenOption() {
  return formatChoices.find((choice) => choice.id === $("formatFs").value);
}

function volumeIntro(disk) {
  return (
    `Formatting "${disk.name}" (${formatBytes(disk.totalBytes)}) creates a new, empty file system. ` +
    "All files on the disk are removed."
  );
}

function wholeDiskIntro(disk, { deviceName, otherVolumes }) {
  const device = deviceName ? `the whole disk "${deviceName}"` : "the whole disk";
  return joinPresent(" ", [
    `Formatting erases ${device} that holds "${disk.name}" and creates one new, empty volume.`,
    "All files on it are removed.",
    otherVolumes.length > 0 && `This also erases: ${otherVolumes.map((name) => `"${name}"`).join(", ")}.`,
  ]);
}

/** Cuts to `limit` UTF-16 code units, but never through a surrogate pair: half of one is not valid text. */
function cutName(name, limit) {
  return name.slice(0, limit).replace(/[\uD800-\uDBFF]$/, "");
}

function applyNameRules({ uppercase, maxName }) {
  const field = $("formatName");
  const conform = (text) => cutName(uppercase ? text.toUpperCase() : text, maxName);
  field.maxLength = maxName;
  const name = conform(field.value);
  if (name === field.value) return;
  // Setting the value throws the caret to the end, which would scramble what is typed in the middle.
  const caret = conform(field.value.slice(0, field.selectionEnd)).length;
  field.value = name;
  if (document.activeElement === field) field.setSelectionRange(caret, caret);
}

/** Applies the chosen file system's rules to the name, and shows its notes. */
export function updateFormatFields() {
  const choice = chosenOption();
  if (!choice) return;
  setText("formatFsNote", joinPresent(" ", [choice.note, formatNotice]));
  applyNameRules(choice);
  setText("formatNameNote", `Up to ${choice.maxName} characters${choice.uppercase ? ", stored in capitals" : ""}.`);
}

/** Fills the dialog for a disk from the answer of format_options. Without options it only tells why. */
export function fillFormatDialog(disk, answer) {
  formatChoices = answer.options ?? [];
  formatNotice = answer.notice ?? "";
  const possible = formatChoices.length > 0;
  setVisible("formatFields", possible);
  setVisible("formatGo", possible);
  if (!possible) {
    setText("formatIntro", answer.reason || "This disk cannot be formatted.");
    return;
  }

  setText("formatIntro", answer.wholeDisk ? wholeDiskIntro(disk, answer) : volumeIntro(disk));
  const others = answer.wholeDisk && answer.otherVolumes.length > 0 ? " and the other volumes on this disk" : "";
  setText("formatConfirmText", `I understand that all files on "${disk.name}"${others} will be erased.`);

  $("formatFs").replaceChildren(...formatChoices.map(({ label, id }) => new Option(label, id)));
  const keeping = KEEPING_OPTIONS[disk.fileSystem.toLowerCase()];
  if (formatChoices.some((choice) => choice.id === keeping)) $("formatFs").value = keeping;
  // A disk without a label is listed under its mount point.
  $("formatName").value = disk.name === disk.mountPoint ? "" : disk.name;
  updateFormatFields();
}
