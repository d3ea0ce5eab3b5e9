// Journals and helpers for the lesson and payment scenarios. Dates are the computer's local days,
// which are the tutor's while the journal names no zone of its own.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { journalFile } from '../harness.js';

const pad = (n) => String(n).padStart(2, '0');
const dateOf = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

// The local date n days from today.
export function day(n) {
  const d = new Date();
  d.setDate(d.getDate() + n);
  return dateOf(d);
}

// The local date and time of a moment, to the minute.
export function wall(ms) {
  const d = new Date(ms);
  return { date: dateOf(d), time: `${pad(d.getHours())}:${pad(d.getMinutes())}` };
}

export const read = (home) => JSON.parse(readFileSync(journalFile(home), 'utf8'));

// The journal on disk once the page has written what it holds (the host's close hook flushes).
export async function saved(page, home) {
  await page.evaluate(() => window.__beforeClose());
  return read(home);
}

export function journal(extra = {}) {
  return {
    v: 2,
    teacher: { name: 'Ирина Павловна Соколова', phone: '+7 900 000-00-00', theme: 'light', lessonTime: '16:00' },
    students: [
      { id: 'st1', name: 'Аня Петрова', subject: 'Математика', level: '7 класс', rate: 1500, parent: 'Ольга Петровна (мама)', color: '#2341A8' },
      { id: 'st2', name: 'Борис Ким', subject: 'Английский', rate: 1800, start: 2, color: '#2F7D4F' },
      { id: 'st3', name: 'Вера Смирнова', subject: 'Английский', rate: 1800, color: '#A8466B' },
    ],
    groups: [{ id: 'gr1', name: 'Английский 7А', subject: 'Английский', rate: 900, members: ['st2', 'st3'], color: '#A86B12' }],
    lessons: [],
    payments: [],
    ...extra,
  };
}

// Sets a field of the open dialog as typing would, and tells the dialog.
export function setField(page, name, value) {
  return page.evaluate((n, v) => {
    const el = document.querySelector(`#modal-root [name="${n}"]`);
    el.value = v;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }, name, value);
}

// Presses a button of the open dialog by its text.
export async function pressIn(page, text) {
  const found = await page.evaluate((t) => {
    const b = [...document.querySelectorAll('#modal-root button')].find((x) => x.textContent.trim() === t);
    if (b) b.click();
    return Boolean(b);
  }, text);
  if (!found) throw new Error(`no button «${text}» in the dialog`);
}

// A button the section that owns it will draw, for dialogs whose screens come later.
export function pressAct(page, act, data) {
  return page.evaluate((a, d) => {
    const b = document.createElement('button');
    b.dataset.act = a;
    Object.assign(b.dataset, d);
    document.body.append(b);
    b.click();
    b.remove();
  }, act, data);
}

export const dialogText = (page) => page.evaluate(() => {
  const d = document.querySelector('#modal-root .dialog');
  return d ? d.textContent.replace(/\s+/g, ' ').trim() : null;
});

// The QR code drawn in the element, read back by the decoder the page's own tests use.
const jsQR = createRequire(new URL('../../../web/package.json', import.meta.url))('jsqr');

export async function readQr(page, selector) {
  const img = await page.evaluate(async (sel) => {
    const el = document.querySelector(sel);
    let src = el.src;
    if (el.tagName !== 'IMG') {
      // the vector image at 4 pixels a module, as a phone's camera would see it up close
      const svg = el.cloneNode(true);
      const n = Number(svg.getAttribute('viewBox').split(' ')[2]);
      svg.setAttribute('width', String(4 * n));
      svg.setAttribute('height', String(4 * n));
      src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg.outerHTML);
    }
    const im = new Image();
    await new Promise((res, rej) => {
      im.onload = res;
      im.onerror = rej;
      im.src = src;
    });
    const c = document.createElement('canvas');
    c.width = im.naturalWidth;
    c.height = im.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(im, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height);
    return { w: c.width, h: c.height, px: Array.from(d.data) };
  }, selector);
  const got = jsQR(Uint8ClampedArray.from(img.px), img.w, img.h);
  return got ? new TextDecoder().decode(Uint8Array.from(got.binaryData)) : null;
}
