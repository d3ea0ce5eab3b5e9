// A spreadsheet file → rows of cell texts. The reading itself is the spreadsheet library's (passed
// in as `lib`, so that the window and the tests use the same one); here: what is refused before
// reading, how a CSV's bytes become text, and how a cell becomes text.

export const SHEET_MAX_BYTES = 10 * 1024 * 1024;
export const SHEET_MAX_ROWS = 5000;

export const TOO_BIG = 'Файл больше 10 МБ — сохраните в таблицу только учеников';
export const TOO_LONG = 'В таблице больше 5000 строк — разделите её на несколько файлов';
export const NO_ROWS = 'В таблице нет строк с учениками';
export const UNREADABLE = 'Не удалось прочитать файл';
const LOCKED = 'Файл защищён паролем — снимите пароль в Excel и сохраните таблицу заново';
const NOT_TABLE = 'Это не таблица — выберите файл Excel (.xlsx, .xls), OpenDocument (.ods) или CSV';

const ZIP = [0x50, 0x4b, 0x03, 0x04];
const OLE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const startsWith = (bytes, sig) => sig.every((b, i) => bytes[i] === b);

// Text that is not a spreadsheet container: UTF-8 with or without its mark, else Windows-1251,
// which Excel in a Russian system writes "CSV" in. Bytes no text has (NUL and the like) → null.
export function csvText(bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return new TextDecoder('utf-8').decode(bytes.subarray(3));
  for (const b of bytes.subarray(0, 4096)) if (b < 0x09 || (b > 0x0d && b < 0x20 && b !== 0x1a)) return null;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1251').decode(bytes);
  }
}

// A cell's text as the table shows it, except that a whole number the format would write with an
// exponent ("7.9E+11", a phone typed into a number cell) keeps every digit.
function cellText(cell) {
  if (!cell || cell.v === undefined || cell.v === null) return '';
  if (cell.t === 'n' && Number.isInteger(cell.v) && Math.abs(cell.v) < 1e21 && /e/i.test(cell.w || String(cell.v))) return String(BigInt(cell.v));
  const w = cell.w !== undefined ? cell.w : String(cell.v);
  return w.trim();
}

function libError(e) {
  const m = String((e && e.message) || e);
  if (/password|encrypt/i.test(m)) return LOCKED;
  if (/not a spreadsheet|unsupported|zip|cfb|corrupt/i.test(m)) return NOT_TABLE;
  return UNREADABLE;
}

// bytes: the file's Uint8Array. → {rows: arrays of trimmed texts, by column index, without empty
// rows} or {error}. A CSV is read with every cell as text, so "1.500,00" or a long number stays
// as typed.
export function sheetRows(lib, bytes) {
  if (bytes.length > SHEET_MAX_BYTES) return { error: TOO_BIG };
  if (!bytes.length) return { error: NO_ROWS };
  const opts = { sheetRows: SHEET_MAX_ROWS + 2, cellHTML: false, cellFormula: false, cellStyles: false, dense: false };
  let book;
  try {
    if (startsWith(bytes, ZIP) || startsWith(bytes, OLE)) book = lib.read(bytes, { ...opts, type: 'array' });
    else {
      const text = csvText(bytes);
      if (text === null) return { error: NOT_TABLE };
      book = lib.read(text, { ...opts, type: 'string', raw: true });
    }
  } catch (e) {
    return { error: libError(e) };
  }
  const sheet = book.SheetNames.length ? book.Sheets[book.SheetNames[0]] : null;
  if (!sheet || !sheet['!ref']) return { error: NO_ROWS };
  const full = lib.utils.decode_range(sheet['!fullref'] || sheet['!ref']);
  const range = lib.utils.decode_range(sheet['!ref']);
  const rows = [];
  for (let r = range.s.r; r <= range.e.r; r++) {
    const row = [];
    for (let c = range.s.c; c <= range.e.c; c++) row.push(cellText(sheet[lib.utils.encode_cell({ r, c })]));
    if (row.some((t) => t)) rows.push(row);
  }
  if (rows.length > SHEET_MAX_ROWS + 1 || full.e.r - full.s.r + 1 > SHEET_MAX_ROWS + 1) return { error: TOO_LONG };
  if (rows.length < 2) return { error: NO_ROWS };
  return { rows };
}
