import assert from "node:assert/strict";
import { test } from "node:test";
import { etaMeter } from "../../ui/common/eta.js";
import { errorText, formatBytes, formatDuration, percentText } from "../../ui/common/formatters.js";
import { html, render } from "../../ui/common/markup.js";

function assertTable(format, cases) {
  for (const [input, text] of cases) assert.equal(format(input), text, `for ${input}`);
}

test("sizes are decimal, and rounded only in the text", () => {
  assertTable(formatBytes, [
    [0, "0 bytes"],
    [undefined, "0 bytes"],
    [NaN, "0 bytes"],
    [999, "999 bytes"],
    [1000, "1.00 kB"],
    [1536, "1.54 kB"],
    [999_999, "1000.00 kB"],
    [2.5e9, "2.50 GB"],
    [2e18, "2000.00 PB"],
  ]);
});

test("durations drop their seconds from one hour on", () => {
  assertTable(formatDuration, [
    [null, ""],
    [Infinity, ""],
    [0, "0s"],
    [59.5, "1m 0s"],
    [3599, "59m 59s"],
    [7322, "2h 2m"],
    [86_400, "1d 0h 0m"],
    [90_061, "1d 1h 1m"],
  ]);
});

test("a small share is never called none", () => {
  assertTable(percentText, [
    [0, "0%"],
    [0.0099, "Less than 1%"],
    [0.014, "1%"],
    [0.015, "2%"],
    [0.995, "100%"],
  ]);
});

test("a failure is told by its sentence or its message", () => {
  assertTable(errorText, [
    ["No.", "No."],
    [new Error("Broken."), "Broken."],
    [null, "null"],
  ]);
});

test("the remaining time follows the speed of the last 15 seconds", () => {
  const cases = [
    // [what, total, samples of [seconds, done], the text after the last]
    ["one sample", 100, [[0, 0]], ""],
    [
      "too short a span",
      100,
      [
        [0, 0],
        [1.9, 10],
      ],
      "",
    ],
    [
      "a standstill",
      100,
      [
        [0, 10],
        [5, 10],
      ],
      "",
    ],
    [
      "no total",
      0,
      [
        [0, 0],
        [2, 10],
      ],
      "",
    ],
    [
      "all done",
      100,
      [
        [0, 0],
        [2, 100],
      ],
      "",
    ],
    [
      "steady",
      100,
      [
        [0, 0],
        [2, 10],
      ],
      "about 18s remaining",
    ],
    [
      "nearly done",
      100,
      [
        [0, 0],
        [2, 99],
      ],
      "about 1s remaining",
    ],
    [
      "a fast start is forgotten",
      100,
      [
        [0, 0],
        [10, 50],
        [20, 60],
      ],
      "about 40s remaining",
    ],
    [
      "two samples are kept however old",
      100,
      [
        [0, 0],
        [60, 50],
      ],
      "about 1m 0s remaining",
    ],
  ];
  let now;
  const meter = etaMeter(() => now);
  for (const [what, total, samples, expected] of cases) {
    meter.reset();
    const texts = samples.map(([seconds, done]) => {
      now = seconds;
      return meter.text(done, total);
    });
    assert.equal(texts.at(-1), expected, what);
  }
});

test("markup escapes every value but markup, and only once", () => {
  const element = {};
  render(element, html`<p title="${'"&'}">${["<", html`<b>${">"}</b>`]}${false}${null}${0}${{ source: "<i>" }}</p>`);
  assert.equal(element.innerHTML, '<p title="&quot;&amp;">&lt;<b>&gt;</b>0[object Object]</p>');
});
