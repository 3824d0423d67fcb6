// The passes of a cleaning and the byte patterns that they write.

/** The number of passes of each method. */
export const PASSES = { fast: 1, safer: 3, safest: 7 };

/** The pattern of a pass, counted from 1. */
export function patternOf(pass) {
  return pass % 2 === 1 ? "00" : "FF";
}

export function otherPattern(pattern) {
  return pattern === "FF" ? "00" : "FF";
}

/** The name of the colour variable that paints a pattern. */
export function patternColor(pattern) {
  return pattern === "FF" ? "--cleaned-ff" : "--cleaned";
}
