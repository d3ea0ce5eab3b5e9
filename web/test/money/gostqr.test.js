import { test } from 'node:test';
import assert from 'node:assert/strict';
import jsQR from 'jsqr';
import { payString, gostText, PURPOSE_MAX } from '../../src/core/money/gostqr.js';
import { qrSvg, qrModules } from '../../src/core/money/qr.js';
import { markupText } from '../../src/core/text/html.js';

// A real bank's BIC and correspondent account, and an account whose control key is right.
const PAY = {
  name: 'Иванова  Ирина Павловна',
  acc: '4081 7810 8999 1000 4312',
  bank: 'ПАО Сбербанк',
  bic: '044 525 225',
  corr: '30101810400000000225',
  inn: '',
};

const fields = (text) => text.split('|');

test('the payment text: header, fields in order, optional ones only when set', () => {
  assert.deepEqual(fields(payString(PAY)), [
    'ST00012',
    'Name=Иванова Ирина Павловна',
    'PersonalAcc=40817810899910004312',
    'BankName=ПАО Сбербанк',
    'BIC=044525225',
    'CorrespAcc=30101810400000000225',
  ]);
  assert.deepEqual(fields(payString({ ...PAY, inn: '7707 083893' }, { sum: 4500.5, purpose: 'Оплата занятий' })).slice(6), [
    'Sum=450050', 'Purpose=Оплата занятий', 'PayeeINN=7707083893',
  ]);
  assert.deepEqual(fields(payString(PAY, { sum: 0, purpose: '   ' })).length, 6, 'no sum, no empty purpose');
});

test('text values: "|" and line breaks become a blank, blanks fold, ends trimmed', () => {
  const cases = [
    ['Иван|Иванов', 'Иван Иванов'],
    ['Иван||| Иванов', 'Иван Иванов'],
    [' Оплата\r\nзанятий\nза март ', 'Оплата занятий за март'],
    ['a\u2028b', 'a b'],
    ['Tab\tinside', 'Tab inside'],
    ['ООО "Ромашка" = 1', 'ООО "Ромашка" = 1'],
  ];
  for (const [raw, clean] of cases) assert.equal(gostText(raw), clean, JSON.stringify(raw));
  const s = payString({ ...PAY, name: 'Петров|Пётр\nПетрович' }, { purpose: 'за|март' });
  assert.equal(fields(s).length, 7, 'no extra field smuggled in');
  assert.ok(s.includes('Name=Петров Пётр Петрович|'));
});

test('the purpose is cut to 210 characters at code-point boundaries', () => {
  const long = 'а'.repeat(300);
  const p = fields(payString(PAY, { purpose: long }))[6];
  assert.equal(p, 'Purpose=' + 'а'.repeat(PURPOSE_MAX));
  // an emoji on the boundary is kept whole or left out, never halved
  const emoji = 'б'.repeat(209) + '😀😀😀';
  const q = fields(payString(PAY, { purpose: emoji }))[6].slice('Purpose='.length);
  assert.equal(Array.from(q).length, 210);
  assert.ok(q.endsWith('😀'));
  assert.ok(!/[\ud800-\udbff](?![\udc00-\udfff])/.test(q), 'no lone surrogate');
});

// Draws the vector image as pixels (4 per module), the way a screen would, for the decoder.
function rasterize(svg) {
  const text = markupText(svg);
  const n = Number(/viewBox="0 0 (\d+) \d+"/.exec(text)[1]);
  const k = 4;
  const w = n * k;
  const px = new Uint8ClampedArray(w * w * 4).fill(255);
  for (const m of text.matchAll(/M(\d+) (\d+)h(\d+)v1h-\d+z/g)) {
    const [x, y, len] = [Number(m[1]), Number(m[2]), Number(m[3])];
    for (let yy = y * k; yy < (y + 1) * k; yy++) {
      for (let xx = x * k; xx < (x + len) * k; xx++) px.fill(0, (yy * w + xx) * 4, (yy * w + xx) * 4 + 3);
    }
  }
  return { px, w, n };
}

// Bytes a code holds in byte mode at level M, versions 1 to 20.
const CAPACITY_M = [14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450, 504, 560, 624, 666];

test('the QR image reads back as the same payment text, in the smallest version that holds it', () => {
  const texts = [
    payString(PAY),
    payString({ ...PAY, inn: '770708389312' }, { sum: 1800, purpose: 'Оплата занятий (Английский): Маша Иванова, март 2025' }),
    payString(PAY, { sum: 123456.78, purpose: 'Ё|ж "кавычки" & <угловые> 😀 ' + 'я'.repeat(250) }),
  ];
  for (const text of texts) {
    const { px, w, n } = rasterize(qrSvg(text, 220));
    const got = jsQR(px, w, w);
    assert.ok(got, 'decoded');
    const decoded = new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(got.binaryData));
    assert.equal(decoded, text);
    const bytes = new TextEncoder().encode(text).length;
    assert.ok(bytes <= CAPACITY_M[got.version - 1] && bytes > (CAPACITY_M[got.version - 2] || 0), `${bytes} bytes in version ${got.version}`);
    assert.equal(n, 17 + 4 * got.version + 8, 'a quiet zone of 4 modules on each side');
  }
});

test('the image has the size asked for; a text too long for any code is refused, not drawn', () => {
  const svg = markupText(qrSvg(payString(PAY), 190));
  assert.match(svg, /^<svg [^>]*width="190" height="190"[^>]*shape-rendering="crispEdges"/);
  assert.match(svg, /<rect width="\d+" height="\d+" fill="#fff"\/><path fill="#000" d="M4 4h7v1h-7z/, 'white ground, finder pattern at the quiet zone');
  assert.equal(qrSvg('ж'.repeat(1500), 220), null);
  assert.deepEqual(qrModules('ж'.repeat(1500)), { error: 'текст слишком длинный для QR-кода' });
});
