// QR codes of payment texts: byte mode, UTF-8, error correction M, the smallest version that
// holds the text. The modules come from the qrcode-generator library; drawing them is ours.

import qrcode from 'qrcode-generator';
import { html } from '../text/html.js';

export const QUIET = 4; // modules of white around the code

// The library writes one byte per character code; a string of the UTF-8 bytes makes it UTF-8.
function utf8Binary(text) {
  let out = '';
  for (const b of new TextEncoder().encode(text)) out += String.fromCharCode(b);
  return out;
}

// {count, dark(row, col)} or {error} when the text does not fit into the largest code.
export function qrModules(text) {
  const qr = qrcode(0, 'M');
  qr.addData(utf8Binary(text), 'Byte');
  try {
    qr.make();
  } catch {
    return { error: 'текст слишком длинный для QR-кода' };
  }
  const count = qr.getModuleCount();
  return { count, dark: (r, c) => qr.isDark(r, c) };
}

// The dark modules as one path, a run of dark modules in a row as one rectangle, in module units
// with the quiet zone included.
export function qrPath(m) {
  let d = '';
  for (let r = 0; r < m.count; r++) {
    for (let c = 0; c < m.count; c++) {
      if (!m.dark(r, c)) continue;
      let w = 1;
      while (c + w < m.count && m.dark(r, c + w)) w++;
      d += `M${c + QUIET} ${r + QUIET}h${w}v1h-${w}z`;
      c += w - 1;
    }
  }
  return d;
}

// The code as a vector image of size × size pixels, crisp at any scale; null when it does not fit.
export function qrSvg(text, size) {
  const m = qrModules(text);
  if (m.error) return null;
  const n = m.count + 2 * QUIET;
  return html`<svg class="qr" xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${n} ${n}" shape-rendering="crispEdges" role="img" aria-label="QR-код для оплаты"><rect width="${n}" height="${n}" fill="#fff"/><path fill="#000" d="${qrPath(m)}"/></svg>`;
}
