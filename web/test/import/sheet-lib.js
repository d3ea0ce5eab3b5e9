// The spreadsheet library the window loads (vendor/xlsx.full.min.js), run here in a context of
// its own as the window runs it: as a plain script that leaves `XLSX` behind.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import vm from 'node:vm';

const require = createRequire(import.meta.url);
const file = require.resolve('@e965/xlsx/dist/xlsx.full.min.js');

export function loadSheetLib() {
  const context = vm.createContext({ TextDecoder, TextEncoder, Uint8Array, ArrayBuffer, console });
  vm.runInContext(readFileSync(file, 'utf8'), context, { filename: 'xlsx.full.min.js' });
  return context.XLSX;
}
