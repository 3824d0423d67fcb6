// The only way in which the page makes markup. Labels, file names and failure texts come from disks that anyone may
// have written, so a value is escaped unless it was itself made by `html`.

const ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

class Markup {
  constructor(source) {
    this.source = source;
  }
}

/** Safe between tags and in an attribute in double quotes. Apostrophes stay, so never put an attribute in those. */
export function escapeHtml(text) {
  return String(text).replace(/[&<>"]/g, (character) => ENTITIES[character]);
}

function sourceOf(value) {
  if (value instanceof Markup) return value.source;
  if (Array.isArray(value)) return value.map(sourceOf).join("");
  return value === false || value == null ? "" : escapeHtml(value);
}

/** A template tag. A list stands for its items in turn; false, null and undefined stand for nothing. */
export function html(literals, ...values) {
  return new Markup(values.reduce((source, value, i) => source + sourceOf(value) + literals[i + 1], literals[0]));
}

/** Replaces the content of `element` by anything that `html` takes as a value. */
export function render(element, content) {
  // eslint-disable-next-line no-restricted-properties -- sourceOf has escaped everything that is not our own markup
  element.innerHTML = sourceOf(content);
}
