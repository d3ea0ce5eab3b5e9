// Error reports: cleaned of personal data before they are kept, logged or sent.

import { cut } from './text.js';

export const ERRQ_MAX = 30;
const MSG_MAX = 400;
const STACK_MAX = 1500;

// Applied in this order; each step sees the result of the one before.
const RULES = [
  // query and fragment of web addresses (tokens, names, e-mails travel there)
  // (a closing bracket after an address, as in a stack line, is not part of it)
  [/(https?:\/\/[^\s?#"'<>]*)[?#][^\s"'<>)]*/gi, '$1'],
  [/[\p{L}\p{N}._%+-]+@[\p{L}\p{N}-]+(?:\.[\p{L}\p{N}-]+)+/gu, '<почта>'],
  [/«[^«»]{0,200}»/g, '«…»'],
  [/"[^"\n]{0,200}"/g, '"…"'],
  [/[A-Za-z0-9_\-+/=]{24,}/g, '<…>'],
  [/\d{5,}/g, '<число>'],
];

export function errClean(text) {
  let s = String(text ?? '');
  for (const [re, to] of RULES) s = s.replace(re, to);
  return s.trim();
}

// The queue with one more report, or the same queue when the report is dropped: the queue is
// full, the first line is empty after cleaning, or a queued report already has that first line.
export function errQueue(queue, text) {
  if (queue.length >= ERRQ_MAX) return queue;
  const s = String(text ?? '');
  const nl = s.indexOf('\n');
  const msg = cut(errClean(nl < 0 ? s : s.slice(0, nl)), MSG_MAX);
  const stack = cut(errClean(nl < 0 ? '' : s.slice(nl + 1)), STACK_MAX);
  if (!msg || queue.some((r) => r.msg === msg)) return queue;
  return [...queue, { msg, stack }];
}
