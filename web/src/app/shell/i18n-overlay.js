// The page in English or Kazakh: every text node and a few attributes are translated after the
// page has drawn them, and a page observer does the same for everything drawn later.

import { S } from './state.js';
import { uiLang, uiDict } from './i18n-lang.js';
import { i18nStr } from '../../core/i18n/lookup.js';
import { journalTexts } from '../../core/i18n/kept.js';

const ATTRS = ['placeholder', 'title', 'aria-label'];
const BUTTON_INPUTS = new Set(['button', 'submit', 'reset']);
// Typed texts (message fields, notes, homework tasks, comments and answers) and what is printed for
// parents stay as they are.
const SKIP = 'script, style, textarea, [contenteditable=""], [contenteditable="true"], [translate="no"], '
  + '#print-root, .msg-text, .card-note, .card-notes, .card-notes-line, .hw-title, .hw-comment, .task, .answer-text';

// What the overlay last wrote, per node: a text equal to it is its own translation and is not
// looked up again (a Kazakh text is Cyrillic too, and could otherwise match a pattern anew).
const wroteText = new WeakMap();
const wroteAttr = new WeakMap();

// A redraw brings the same texts again: their translations are remembered until the journal
// changes (its names decide what is kept) or too many have gathered.
const CACHE_MAX = 20000;
let kept = { rev: -1, db: null, set: new Set(), done: new Map() };
function fresh() {
  if (kept.db !== S.db || kept.rev !== S.dbRev) kept = { rev: S.dbRev, db: S.db, set: journalTexts(S.db), done: new Map() };
  return kept;
}
const keep = (s) => kept.set.has(s);

function translate(text) {
  const { done } = fresh();
  let out = done.get(text);
  if (out === undefined) {
    if (done.size >= CACHE_MAX) done.clear();
    out = i18nStr(text, uiLang(), uiDict(), keep);
    done.set(text, out);
  }
  return out;
}
const skipped = (el) => !el || Boolean(el.closest(SKIP));

// inside: the node lies in a subtree already known not to be skipped
function textNode(node, inside = false) {
  const s = node.data;
  if (wroteText.get(node) === s || !/\S/.test(s) || (!inside && skipped(node.parentElement))) return;
  const out = translate(s);
  if (out === null) return;
  const next = s.match(/^\s*/)[0] + out + s.match(/\s*$/)[0];
  wroteText.set(node, next);
  if (next !== s) node.data = next;
}

function attribute(el, name) {
  const v = el.getAttribute(name);
  if (v === null) return;
  const mine = wroteAttr.get(el);
  if (mine && mine[name] === v) return;
  const out = translate(v);
  if (out === null) return;
  wroteAttr.set(el, { ...mine, [name]: out });
  if (out !== v) el.setAttribute(name, out);
}

// A field's value is what the user typed; only a button's value is its caption.
const watched = (el, name) => ATTRS.includes(name) || (name === 'value' && el.tagName === 'INPUT' && BUTTON_INPUTS.has(el.type));

function element(el, inside = false) {
  if (!inside && skipped(el)) return;
  for (const a of [...ATTRS, 'value']) if (watched(el, a)) attribute(el, a);
}

// Translates a node and everything below it (nothing while the page is in Russian).
export function i18nNode(node) {
  if (uiLang() === 'ru' || !uiDict() || !node) return;
  if (node.nodeType === Node.TEXT_NODE) {
    textNode(node);
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  if (skipped(node)) return;
  element(node, true);
  // the walk leaves out skipped subtrees, so what it meets needs no look at its ancestors
  const walk = document.createTreeWalker(node, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => (n.nodeType === Node.ELEMENT_NODE && n.matches(SKIP) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    if (n.nodeType === Node.TEXT_NODE) textNode(n, true);
    else element(n, true);
  }
}

function onRecords(records, observer) {
  for (const r of records) {
    if (r.type === 'childList') r.addedNodes.forEach(i18nNode);
    else if (r.type === 'characterData') i18nNode(r.target);
    else if (r.type === 'attributes' && watched(r.target, r.attributeName) && !skipped(r.target)) attribute(r.target, r.attributeName);
  }
  // what the lines above wrote comes back as records of its own: nothing in them to translate
  observer.takeRecords();
}

// Sets the root's language, translates the page and its title, and keeps translating what is drawn.
export function i18nStart() {
  const lang = uiLang();
  if (lang === 'ru' || !uiDict()) return;
  document.documentElement.lang = lang;
  const title = translate(document.title);
  if (title !== null) document.title = title;
  i18nNode(document.body);
  new MutationObserver(onRecords).observe(document.body, {
    childList: true,
    subtree: true,
    characterData: true,
    attributes: true,
    attributeFilter: [...ATTRS, 'value'],
  });
}
