// A tilted pie in SVG, in a view box of 420 by 220. Angles start at twelve o'clock and grow clockwise.

import { cssColor } from "../common/dom.js";
import { html } from "../common/markup.js";

// The ellipse of the top, and the depth of the wall below it.
const CX = 210;
const CY = 92;
const RX = 196;
const RY = 80;
const DEPTH = 34;

const TOP_ANGLE = -Math.PI / 2;
const FULL_TURN = 2 * Math.PI;
// SVG draws nothing for an arc whose two ends coincide, so spans this close to none or all are treated apart.
const ANGLE_EPSILON = 0.0001;

const LABEL_RADIUS = 0.58;
const LABEL_BASELINE = 5;
// A narrower slice has no room for its label.
const MIN_LABELLED_SHARE = 0.07;

const GRADIENTS = html`<defs>
  <linearGradient id="pieSide" gradientUnits="userSpaceOnUse" x1="${CX - RX}" y1="0" x2="${CX + RX}" y2="0">
    <stop offset="0" stop-color="#000" stop-opacity=".42"/>
    <stop offset=".45" stop-color="#000" stop-opacity=".16"/>
    <stop offset="1" stop-color="#000" stop-opacity=".4"/>
  </linearGradient>
  <radialGradient id="pieShine" cx="38%" cy="28%" r="75%">
    <stop offset="0" stop-color="#fff" stop-opacity=".30"/>
    <stop offset="1" stop-color="#fff" stop-opacity="0"/>
  </radialGradient>
</defs>`;
const SHADOW = html`<ellipse cx="${CX}" cy="${CY + DEPTH + 8}" rx="${RX - 6}" ry="${RY - 4}"
  fill="#000" opacity=".08"/>`;
const WHOLE_TOP = html`cx="${CX}" cy="${CY}" rx="${RX}" ry="${RY}"`;
const SHINE = html`<ellipse ${WHOLE_TOP} fill="url(#pieShine)" pointer-events="none"/>`;

function point(angle, lowered = 0) {
  return `${(CX + RX * Math.cos(angle)).toFixed(2)} ${(CY + RY * Math.sin(angle) + lowered).toFixed(2)}`;
}

/** The path along the rim from one angle to another, clockwise when `to` is the greater. */
function arc(from, to, lowered = 0) {
  const large = Math.abs(to - from) > Math.PI;
  return `A${RX} ${RY} 0 ${Number(large)} ${Number(to > from)} ${point(to, lowered)}`;
}

function wall({ start, end, fill }) {
  // Only the front half of the rim can be seen.
  const from = Math.max(start, 0);
  const to = Math.min(end, Math.PI);
  if (to - from <= ANGLE_EPSILON) return null;
  const path = `M${point(from)} ${arc(from, to)} L${point(to, DEPTH)} ${arc(to, from, DEPTH)} Z`;
  return html`<path d="${path}" fill="${fill}"/><path d="${path}" fill="url(#pieSide)"/>`;
}

function top({ start, end, fill }) {
  if (end - start >= FULL_TURN - ANGLE_EPSILON) return html`<ellipse ${WHOLE_TOP} fill="${fill}"/>`;
  const path = `M${CX} ${CY} L${point(start)} ${arc(start, end)} Z`;
  return html`<path d="${path}" fill="${fill}" stroke="${cssColor("--panel")}" stroke-width="1.2"
    stroke-linejoin="round"/>`;
}

function label({ start, end, share }) {
  if (share < MIN_LABELLED_SHARE) return null;
  const middle = (start + end) / 2;
  const x = CX + LABEL_RADIUS * RX * Math.cos(middle);
  const y = CY + LABEL_RADIUS * RY * Math.sin(middle) + LABEL_BASELINE;
  return html`<text class="slice-label" x="${x.toFixed(1)}" y="${y.toFixed(1)}">${Math.round(share * 100)}%</text>`;
}

/** The markup of the pie. Each slice is {value, color}, the colour being the name of a variable of the stylesheet. */
export function pie3d(slices, total) {
  const sectors = [];
  for (const { value, color } of slices.filter((slice) => slice.value > 0)) {
    const share = value / total;
    const start = sectors.at(-1)?.end ?? TOP_ANGLE;
    sectors.push({ start, end: start + share * FULL_TURN, share, fill: cssColor(color) });
  }
  return html`${GRADIENTS}${SHADOW}${sectors.map(wall)}${sectors.map(top)}${SHINE}${sectors.map(label)}`;
}
