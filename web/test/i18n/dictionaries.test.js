import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { i18nKey } from '../../src/core/i18n/key.js';

const load = (lang) => JSON.parse(readFileSync(new URL(`../../i18n/${lang}.json`, import.meta.url), 'utf8'));
const DICTS = { en: load('en'), kk: load('kk') };
const PLACEHOLDERS = /\{[dWMPwmtn]\}/g;
const HAS_PLACEHOLDER = /\{[dWMPwmtn]\}/;

test('both dictionaries hold the same Russian texts', () => {
  assert.deepEqual(Object.keys(DICTS.kk).sort(), Object.keys(DICTS.en).sort());
});

// A translation is filled with the pattern's values in order: it must ask for the same kinds in
// the same order, and a pattern must be what the page's text turns into (every value taken out).
test('every entry keeps its placeholders in order and is a pattern the lookup can reach', () => {
  for (const [lang, dict] of Object.entries(DICTS)) {
    for (const [ru, tr] of Object.entries(dict)) {
      assert.ok(typeof tr === 'string' && tr.trim() !== '', `${lang}: an empty translation of «${ru}»`);
      assert.deepEqual(tr.match(PLACEHOLDERS) || [], ru.match(PLACEHOLDERS) || [], `${lang}: «${ru}» → «${tr}»`);
      assert.equal(ru, ru.replace(/\s+/g, ' ').trim(), `«${ru}» has white space the lookup squeezes`);
      // an exact text may hold values; a pattern holding one more could never be looked up
      if (HAS_PLACEHOLDER.test(ru)) assert.equal(i18nKey(ru).pattern, ru, `«${ru}» still holds a value the lookup takes out`);
    }
  }
});
