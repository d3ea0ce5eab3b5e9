import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { jpegPdf } from '../../src/core/print/jpeg-pdf.js';

const JPEG = new Uint8Array(readFileSync(new URL('../fixtures/page-12x17.jpg', import.meta.url)));
const latin = (bytes) => Buffer.from(bytes).toString('latin1');

test('a one-page PDF around a JPEG: the header\'s binary bytes, each offset at its object, the picture byte for byte', () => {
  const pdf = jpegPdf(JPEG, 12, 17);
  assert.ok(pdf instanceof Uint8Array);
  assert.deepEqual([...pdf.subarray(0, 15)], [...Buffer.from('%PDF-1.4\n%', 'latin1'), 0xe2, 0xe3, 0xcf, 0xd3, 0x0a]);
  const text = latin(pdf);
  const xref = Number(/startxref\n(\d+)\n%%EOF\n$/.exec(text)[1]);
  assert.equal(text.slice(xref, xref + 9), 'xref\n0 6\n');
  const table = text.slice(xref).split('\n').slice(2, 8);
  assert.equal(table[0], '0000000000 65535 f ');
  table.slice(1).forEach((row, i) => {
    assert.match(row, /^\d{10} 00000 n $/);
    // each row with its line break is the fixed 20 bytes readers rely on
    assert.equal(row.length + 1, 20);
    const at = Number(row.slice(0, 10));
    assert.equal(text.slice(at, at + 8), `${i + 1} 0 obj\n`, `object ${i + 1}`);
  });
  const cases = [
    [1, '<< /Type /Catalog /Pages 2 0 R >>'],
    [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
    [3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>'],
    [4, `<< /Type /XObject /Subtype /Image /Width 12 /Height 17 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${JPEG.length} >>`],
    [5, '<< /Length 36 >>'],
  ];
  for (const [n, dict] of cases) assert.ok(text.includes(`${n} 0 obj\n${dict}\n`), `object ${n}`);
  const start = text.indexOf('stream\n', text.indexOf('4 0 obj')) + 'stream\n'.length;
  assert.deepEqual(pdf.subarray(start, start + JPEG.length), JPEG);
  assert.equal(text.slice(start + JPEG.length, start + JPEG.length + 21), '\nendstream\nendobj\n5 0');
  assert.ok(text.includes('stream\nq 595.28 0 0 841.89 0 0 cm /Im0 Do Q\nendstream\nendobj\nxref\n'));
  assert.ok(text.endsWith('trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n'));
});

test('the PDF passes qpdf\'s check and reads as one A4 page holding the JPEG at its size', () => {
  const dir = mkdtempSync(join(tmpdir(), 'jpeg-pdf-'));
  const file = join(dir, 'page.pdf');
  writeFileSync(file, jpegPdf(JPEG, 12, 17));
  const check = execFileSync('qpdf', ['--check', file]).toString();
  assert.match(check, /No syntax or stream encoding errors found/);
  assert.match(execFileSync('pdfinfo', [file]).toString(), /Pages:\s+1\n[\s\S]*Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
  const image = execFileSync('pdfimages', ['-list', file]).toString().split('\n')[2].trim().split(/\s+/);
  // type, width, height, colour, components, bits, encoding
  assert.deepEqual(image.slice(2, 9), ['image', '12', '17', 'rgb', '3', '8', 'jpeg']);
  execFileSync('pdfimages', ['-j', file, join(dir, 'back')]);
  assert.deepEqual(new Uint8Array(readFileSync(join(dir, 'back-000.jpg'))), JPEG, 'the picture comes back unchanged');
});

test('what is not a JPEG of a whole size is refused with the reason', () => {
  const cases = [
    [new Uint8Array([0x89, 0x50, 0x4e, 0x47]), 10, 10, /не JPEG/],
    ['строка', 10, 10, /не JPEG/],
    [new Uint8Array(0), 10, 10, /не JPEG/],
    [JPEG, 0, 17, /нет размера/],
    [JPEG, 12.5, 17, /нет размера/],
    [JPEG, 12, Number.NaN, /нет размера/],
  ];
  for (const [bytes, w, h, message] of cases) assert.throws(() => jpegPdf(bytes, w, h), message);
});
