// The one way the page builds markup: html`…` escapes every inserted value unless it is itself
// markup made by html`…`. Only its result may reach innerHTML (setHtml refuses anything else).

class Markup {
  constructor(text) {
    this.text = text;
  }

  toString() {
    return this.text;
  }
}

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;', '`': '&#96;' };

export function escapeText(v) {
  return String(v).replace(/[&<>"'`]/g, (c) => ESC[c]);
}

// An inserted address in href or src must be a web address: escaping alone would let
// "javascript:" through.
const URL_ATTR = /\s(?:href|src|action|formaction|xlink:href)\s*=\s*["']$/i;
const WEB = /^https?:\/\/[^\s"'<>]+$/i;
// A value right after "=" without a quote could add attributes of its own; a value in an
// on… attribute would be script. Both are mistakes in the page, not in the data.
const UNQUOTED = /=\s*$/;
const HANDLER = /\son[a-z]+\s*=\s*["']?$/i;

function piece(v) {
  if (v instanceof Markup) return v.text;
  if (v === null || v === undefined || v === false || v === true) return '';
  if (Array.isArray(v)) return v.map(piece).join('');
  return escapeText(v);
}

export function html(strings, ...values) {
  let out = strings[0];
  for (let i = 0; i < values.length; i++) {
    const before = strings[i];
    if (HANDLER.test(before)) throw new TypeError('html: a value inside an event attribute');
    if (UNQUOTED.test(before)) throw new TypeError('html: a value in an unquoted attribute');
    let v = values[i];
    if (URL_ATTR.test(before) && !(v instanceof Markup)) v = WEB.test(String(v ?? '').trim()) ? String(v).trim() : '';
    out += piece(v) + strings[i + 1];
  }
  return new Markup(out);
}

export function isMarkup(v) {
  return v instanceof Markup;
}

// The text of markup made by html`…`; anything else is refused.
export function markupText(v) {
  if (!(v instanceof Markup)) throw new TypeError('only markup made by html`…` may be drawn');
  return v.text;
}
