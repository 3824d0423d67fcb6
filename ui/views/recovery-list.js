// The table of the recovery dialog, with its filter and its ticks.

import { $, onClickInside, setText } from "../common/dom.js";
import { counted, formatBytes, formatTotalSize, grouped } from "../common/formatters.js";
import { html, render } from "../common/markup.js";
import { state } from "../common/state.js";

// Laying out more rows would stall the page; the filter reaches the rest.
const MAX_ROWS = 5000;
const TILE_CHARACTERS = 4;

const CHANCE = { good: "Good", partial: "Damaged", poor: "Mostly overwritten" };

/** The filter that a file's kind belongs to. */
const KIND_GROUP = (kind) => {
  if (/photo|image|video/i.test(kind)) return "media";
  return /pdf|document|spreadsheet|presentation|text/i.test(kind) ? "docs" : "other";
};

// These two mirror the table, so that a tick never has to search thousands of rows.
let shownFiles = [];
let tickedIds = new Set();

function passesFilter(file, filter) {
  if (filter === "all") return true;
  return filter === "good" ? file.chance === "good" : KIND_GROUP(file.kind) === filter;
}

function picture({ preview, name }) {
  if (preview) return html`<img class="thumb" src="${preview}" width="44" height="44" alt="">`;
  const extension = name.slice(name.lastIndexOf(".") + 1);
  return html`<div class="thumb-icon">${[...extension].slice(0, TILE_CHARACTERS).join("")}</div>`;
}

function fileRow(file) {
  const { id, name, chance } = file;
  const checked = tickedIds.has(id) && "checked";
  const origin = file.foundBy === "content" ? "Found by content" : file.folder;
  return html`<tr data-id="${id}">
    <td class="c-check"><input type="checkbox" data-id="${id}" aria-label="${name}" ${checked}></td>
    <td class="c-thumb">${picture(file)}</td>
    <td><div class="rec-name">${name}</div><div class="rec-sub">${origin} · ${file.kind}</div></td>
    <td class="c-size">${formatBytes(file.size)}</td>
    <td class="c-date">${file.modified ?? "—"}</td>
    <td class="c-chance"><span class="chance ${chance}">${CHANCE[chance]}</span></td>
  </tr>`;
}

function closingRow(leftOut) {
  return html`<tr><td class="rec-sub" colspan="6">${grouped(leftOut)} more not shown; use the filter.</td></tr>`;
}

/** The ticked files, in the order of the list. */
export function selectedFiles() {
  return shownFiles.filter((file) => tickedIds.has(file.id));
}

/** Brings the select-all box, the selection text and the Recover button in line with the ticks. */
export function updateRecoverSelection() {
  const selected = selectedFiles();
  const count = selected.length;
  $("recAll").checked = count > 0 && count === shownFiles.length;
  setText(
    "recSelected",
    count > 0 ? `${grouped(count)} selected · ${formatTotalSize(selected)}` : "Select the files to recover.",
  );
  setText("recGo", count > 0 ? `Recover ${counted(count, "file")}` : "Recover selected");
  $("recGo").disabled = count === 0 || state.recovering;
}

/** Rebuilds the table. A tick on a file that is no longer shown is dropped: nothing unseen is recovered. */
export function renderRecoverRows() {
  const filter = $("recFilter").value;
  const passing = state.recFiles.filter((file) => passesFilter(file, filter));
  const leftOut = passing.length - MAX_ROWS;
  shownFiles = passing.slice(0, MAX_ROWS);
  tickedIds = new Set(selectedFiles().map((file) => file.id));
  render($("recRows"), [shownFiles.map(fileRow), leftOut > 0 && closingRow(leftOut)]);
  updateRecoverSelection();
}

function noteTick(box) {
  const id = Number(box.dataset.id);
  if (box.checked) tickedIds.add(id);
  else tickedIds.delete(id);
}

function onTick(box) {
  noteTick(box);
  updateRecoverSelection();
}

function onRowClick(row, event) {
  const box = row.querySelector("input");
  if (event.target === box || state.recovering) return;
  box.checked = !box.checked;
  onTick(box);
}

function tickAll(checked) {
  for (const box of $("recRows").querySelectorAll("input")) {
    box.checked = checked;
    noteTick(box);
  }
  updateRecoverSelection();
}

export function wireRecoveryList() {
  $("recFilter").addEventListener("change", renderRecoverRows);
  $("recRows").addEventListener("change", (event) => onTick(event.target));
  onClickInside("recRows", "tr[data-id]", onRowClick);
  $("recAll").addEventListener("change", (event) => tickAll(event.target.checked));
}
