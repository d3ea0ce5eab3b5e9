// The one-page report pictures: an A4 page at 150 dpi drawn on a canvas in the page's own face,
// then packed as a JPEG into a PDF. Journal texts are drawn as text, so no markup in them acts.

import { jpegPdf } from '../../core/print/jpeg-pdf.js';

export const W = 1240;
export const H = 1754;
export const LEFT = 96;
export const WIDTH = W - 2 * LEFT;
const BOTTOM = H - 110;
const HEADING = 68;
const FACE = 'Inter, "Segoe UI", Arial, sans-serif';
const QUALITY = 0.88;

export const C = { green: '#28634B', ink: '#1F2D28', muted: '#6B7871', line: '#D5DCD8', orange: '#C2702A', red: '#B4473A', pink: '#E8B9B2', badge: '#FBEFE2' };

export const font = (px, bold = false) => `${bold ? 700 : 400} ${px}px ${FACE}`;

// Drawing waits for the face: a canvas drawn before it loads keeps the fallback for good.
export async function fontsReady() {
  if (!document.fonts) return;
  await Promise.all([font(28), font(28, true)].map((f) => document.fonts.load(f, 'Аа Aa 1')));
  await document.fonts.ready;
}

// A white page with the green band on top; the pen keeps the line reached so far.
export function sheet() {
  const canvas = document.createElement('canvas');
  canvas.width = W;
  canvas.height = H;
  const g = canvas.getContext('2d');
  g.fillStyle = '#FFFFFF';
  g.fillRect(0, 0, W, H);
  g.fillStyle = C.green;
  g.fillRect(0, 0, W, 18);
  g.textBaseline = 'alphabetic';
  return { canvas, g, y: 0 };
}

// min: the smallest size the text may shrink to before it is cut, so a long name stays whole.
export function text(p, str, x, y, { size = 26, bold = false, color = C.ink, align = 'left', max = WIDTH, min = size } = {}) {
  let px = size;
  p.g.font = font(px, bold);
  while (px > min && p.g.measureText(String(str)).width > max) {
    px -= 2;
    p.g.font = font(px, bold);
  }
  p.g.fillStyle = color;
  p.g.textAlign = align;
  p.g.fillText(fit(p.g, String(str), max), x, y);
  p.g.textAlign = 'left';
}

// The text cut with "…" to the width.
export function fit(g, str, max) {
  if (g.measureText(str).width <= max) return str;
  let lo = 0;
  let hi = str.length;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (g.measureText(`${str.slice(0, mid)}…`).width <= max) lo = mid;
    else hi = mid - 1;
  }
  return `${str.slice(0, lo).trimEnd()}…`;
}

// Up to n lines of the text broken at spaces; the last one cut with "…" when more is left.
export function wrap(g, str, max, n) {
  const words = String(str).split(/\s+/).filter(Boolean);
  const lines = [];
  let line = '';
  while (words.length && lines.length < n) {
    const next = line ? `${line} ${words[0]}` : words[0];
    if (g.measureText(next).width <= max || !line) {
      line = next;
      words.shift();
    } else {
      lines.push(line);
      line = '';
    }
  }
  if (line && lines.length < n) lines.push(line);
  if (words.length) lines[lines.length - 1] = fit(g, `${lines[lines.length - 1]} ${words.join(' ')}`, max);
  return lines.map((l) => fit(g, l, max));
}

// Whether a block of the height still fits above the foot; sections that would run past it are cut.
export const room = (p, h) => p.y + h <= BOTTOM;

// A section: its heading and as many of its lines as fit, each drawn by line(y, item).
export function section(p, title, items, lineH, line) {
  // a heading is drawn only with at least its first line under it
  if (!items.length || !room(p, HEADING + lineH)) return;
  p.y += HEADING - 12;
  text(p, title, LEFT, p.y, { size: 30, bold: true });
  p.y += 12;
  for (const item of items) {
    if (!room(p, lineH)) break;
    p.y += lineH;
    line(p.y, item);
  }
}

// Four outlined tiles of [value, label].
export function tiles(p, list) {
  const gap = 24;
  const w = (WIDTH - gap * (list.length - 1)) / list.length;
  const top = p.y + 40;
  list.forEach(([value, label], i) => {
    const x = LEFT + i * (w + gap);
    p.g.strokeStyle = C.line;
    p.g.lineWidth = 2;
    p.g.beginPath();
    p.g.roundRect(x, top, w, 150, 14);
    p.g.stroke();
    text(p, value, x + 28, top + 78, { size: 52, bold: true, color: C.green, max: w - 56 });
    text(p, label, x + 28, top + 120, { size: 24, min: 18, color: C.muted, max: w - 56 });
  });
  p.y = top + 150;
}

// The head: muted line, the name, the subject line and any more lines below.
export function head(p, over, name, lines) {
  text(p, over, LEFT, 96, { size: 28, color: C.muted });
  text(p, name, LEFT, 170, { size: 56, min: 32, bold: true });
  p.y = 170;
  for (const l of lines.filter(Boolean)) {
    p.y += 44;
    text(p, l, LEFT, p.y, { size: 28, color: C.muted });
  }
}

export function foot(p, str) {
  p.g.fillStyle = C.line;
  p.g.fillRect(LEFT, H - 90, WIDTH, 2);
  text(p, str, LEFT, H - 50, { size: 22, color: C.muted });
}

// The page as PDF bytes: a JPEG of the canvas inside a one-page PDF.
export async function canvasPdf(canvas) {
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('картинка страницы не получилась'))), 'image/jpeg', QUALITY);
  });
  return jpegPdf(new Uint8Array(await blob.arrayBuffer()), canvas.width, canvas.height);
}
