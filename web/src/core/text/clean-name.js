// The materials store's safe name, as the host makes it: the last path element, every character
// a file name may not hold (\ / : * ? " < > | and control characters) as "_", then blanks and dots
// trimmed from both ends; nothing left gives the fallback.

const FORBIDDEN = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;
const EDGES = /^[\s.]+|[\s.]+$/gu;

export function cleanName(name, fallback) {
  const last = String(name ?? '').replace(/\\/g, '/').split('/').pop();
  const out = last.replace(FORBIDDEN, '_').replace(EDGES, '');
  return out || fallback;
}
