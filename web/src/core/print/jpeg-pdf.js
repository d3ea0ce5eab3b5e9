// A one-page A4 PDF whose page is one JPEG picture drawn over it, written byte by byte. The PDF
// is bytes, never a text: its second line holds four bytes above 127 that mark the file as
// binary, and the JPEG inside is binary too; a text would turn them into UTF-8 pairs and break
// every offset in the cross-reference table.

import { concat } from '../sync/b64.js';

const A4 = '595.28 0 0 841.89';
const CONTENT = `q ${A4} 0 0 cm /Im0 Do Q`;
const BINARY_MARK = [0xe2, 0xe3, 0xcf, 0xd3];

const latin = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

// width, height: the picture's pixels. Throws when the bytes are not a JPEG or the size is not a
// positive whole number, with the reason in Russian.
export function jpegPdf(jpeg, width, height) {
  if (!(jpeg instanceof Uint8Array) || jpeg.length < 4 || jpeg[0] !== 0xff || jpeg[1] !== 0xd8 || jpeg[2] !== 0xff) {
    throw new Error('картинка страницы — не JPEG');
  }
  if (![width, height].every((n) => Number.isInteger(n) && n > 0)) throw new Error('у картинки страницы нет размера');
  const parts = [];
  const offsets = [];
  let size = 0;
  const put = (bytes) => {
    parts.push(bytes);
    size += bytes.length;
  };
  const object = (n, dict, stream) => {
    offsets[n] = size;
    put(latin(`${n} 0 obj\n${dict}\n`));
    if (stream) {
      put(latin('stream\n'));
      put(stream);
      put(latin('\nendstream\n'));
    }
    put(latin('endobj\n'));
  };
  put(latin('%PDF-1.4\n%'));
  put(Uint8Array.from(BINARY_MARK));
  put(latin('\n'));
  object(1, '<< /Type /Catalog /Pages 2 0 R >>');
  object(2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>');
  object(3, `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>`);
  object(4, `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>`, jpeg);
  object(5, `<< /Length ${CONTENT.length} >>`, latin(CONTENT));
  const xref = size;
  const rows = offsets.slice(1).map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  put(latin(`xref\n0 6\n0000000000 65535 f \n${rows}trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`));
  return concat(...parts);
}
