// The payment QR code as a PNG picture with a caption, to save or to paste into a chat.

import { qrModules, QUIET } from '../../core/money/qr.js';

const CAPTION_PX = 70;

function draw(text, scale, caption) {
  const m = qrModules(text);
  if (m.error) throw new Error(m.error);
  const side = (m.count + 2 * QUIET) * scale;
  const canvas = document.createElement('canvas');
  canvas.width = side;
  canvas.height = side + (caption.length ? CAPTION_PX : 0);
  const g = canvas.getContext('2d');
  g.fillStyle = '#fff';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.fillStyle = '#000';
  for (let r = 0; r < m.count; r++) {
    for (let c = 0; c < m.count; c++) if (m.dark(r, c)) g.fillRect((c + QUIET) * scale, (r + QUIET) * scale, scale, scale);
  }
  if (caption.length) {
    const font = getComputedStyle(document.body).fontFamily;
    g.font = `600 26px ${font}`;
    g.textAlign = 'center';
    // the first baseline 28 px below the code, 8 px higher for two lines; lines 32 px apart
    const first = side + 28 - (caption.length > 1 ? 8 : 0);
    caption.slice(0, 2).forEach((line, i) => g.fillText(line, side / 2, first + 32 * i));
  }
  return canvas;
}

// A canvas (10 px a module, a quiet zone of 4, the caption lines under it).
export const qrCanvas = (text, caption) => draw(text, 10, caption);

export const qrPng = (text, caption) => qrCanvas(text, caption).toDataURL('image/png');
