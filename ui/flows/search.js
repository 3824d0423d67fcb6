// The search for deleted files. It shares the running view of the scan box, and its Stop button, with the scan.

import { onClickInside, setMessage, setText } from "../common/dom.js";
import { grouped, joinPresent } from "../common/formatters.js";
import { currentDisk, isCurrentDisk, scanEta, state } from "../common/state.js";
import { endReading as endFind, showReadingProgress, startReading } from "./reading.js";
import { openRecoverDialog } from "./recovery.js";
import { onScanFailed } from "./scan.js";

function startFind() {
  const job = { label: "Looking for deleted files…", full: true, finding: true };
  return startReading("find_deleted", { mount: currentDisk().mountPoint }, job);
}

function onFindProgress(progress) {
  const { phase, scannedBytes, totalBytes, percent, found } = progress;
  if (scannedBytes > 0 || phase === "content") setMessage("");
  setText(
    "scanLabel",
    phase === "names" ? "Reading folders for deleted files…" : "Searching the free space for deleted files…",
  );
  // The pace of reading folders says nothing about the pace of reading the free space.
  const remaining = phase === "content" && scanEta.text(scannedBytes, totalBytes);
  showReadingProgress(progress, joinPresent(" · ", [`${Math.round(percent)}%`, `${grouped(found)} found`, remaining]));
}

function onFindFinished(search) {
  state.found.set(search.mount, search);
  setMessage(search.cancelled ? "Search stopped; the list shows what was found so far." : "");
  endFind();
  if (isCurrentDisk(search.mount)) openRecoverDialog();
}

// A search fails in the ways of a scan.
const onFindFailed = onScanFailed;

export const searchEvents = {
  "find-progress": onFindProgress,
  "find-finished": onFindFinished,
  "find-failed": onFindFailed,
};

export function wireSearch() {
  onClickInside("scanBox", "#findBtn, [data-scan=find]", startFind);
  onClickInside("foundBox", "#foundShowBtn", openRecoverDialog);
}
