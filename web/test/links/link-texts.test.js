import { test } from 'node:test';
import assert from 'node:assert/strict';
import { linkAddress, testLinkText, hwLinkText, cabinetText } from '../../src/core/links/link-texts.js';
import { hwLinkContent, pendingFiles } from '../../src/core/links/hw-link.js';
import { toB64url, fromB64url, keyFromFragment } from '../../src/core/links/page-key.js';

const share = { id: 'AbC123xyz0000000', key: 'k_-Ey' };
const ann = { name: 'Аня Петрова', parent: '' };
const withParent = { name: 'Аня Петрова', parent: 'мама +7 900 000-00-00' };

test('link addresses and the texts to send them with', () => {
  assert.equal(linkAddress('https://j.example/', share), 'https://j.example/s/AbC123xyz0000000#k_-Ey');
  assert.equal(linkAddress('https://j.example', share, 'chat'), 'https://j.example/s/AbC123xyz0000000?tab=chat#k_-Ey');
  assert.equal(testLinkText(ann, 'A'), 'Аня, пройдите, пожалуйста, тест: A');
  assert.equal(hwLinkText(ann, 'A'), 'Аня, домашнее задание и место для ответа: A');
  const table = [
    [ann, {}, false, 'Аня, здравствуйте! Личный кабинет ученика: расписание, домашние задания, курсы и тесты, материалы, баланс и оплата. Ссылка постоянная, сохраните её: A'],
    [withParent, {}, false, 'Здравствуйте! Личный кабинет ученика Аня Петрова: расписание, домашние задания, курсы и тесты, материалы, баланс и оплата. Ссылка постоянная, сохраните её: A'],
    [ann, {}, true, 'Аня, здравствуйте! Личный кабинет ученика: расписание, домашние задания, курсы и тесты, материалы. Ссылка постоянная, сохраните её: A'],
    [ann, { role: 'parent' }, true, 'Здравствуйте! Кабинет родителя ученика Аня Петрова: расписание, посещаемость, оценки, отчёты, баланс и оплата, чат с репетитором. Ссылка постоянная, сохраните её: A'],
  ];
  for (const [s, sh, parentCab, want] of table) assert.equal(cabinetText(s, sh, 'A', parentCab), want);
});

test('a homework link shows the first line as its title and only files with a cloud copy', () => {
  const h = { title: `${'З'.repeat(130)}\nвторая строка`, due: '2025-03-07', files: [
    { id: 'a', name: 'a.pdf', mime: 'application/pdf', size: 3, rel: 'r', blob: 'b', key: 'k' },
    { id: 'b', name: 'b.pdf', rel: 'r2' },
    { id: 'c', name: 'c.pdf', blob: 'b3' },
  ] };
  const c = hwLinkContent(h, ann);
  assert.equal(c.title.length, 120);
  assert.deepEqual([c.text, c.due, c.student], [h.title, '7 марта', 'Аня']);
  assert.deepEqual(c.files, [{ name: 'a.pdf', mime: 'application/pdf', size: 3, blob: 'b', key: 'k' }]);
  assert.deepEqual(pendingFiles(h.files).map((f) => f.id), ['b']);
});

test('page keys in the fragment', () => {
  const key = Uint8Array.from({ length: 32 }, (_, i) => 250 - i);
  const text = toB64url(key);
  assert.equal(text.length, 43);
  assert.match(text, /^[A-Za-z0-9_-]+$/);
  assert.deepEqual(fromB64url(text), key);
  assert.deepEqual(keyFromFragment('#' + text), key);
  assert.deepEqual(keyFromFragment('#' + text + '&n=x'), key);
  for (const bad of ['', '#', '#abc', '#' + text.slice(1), '#' + text + 'A', '#' + text.replace(/./, '+'), undefined]) assert.equal(keyFromFragment(bad), null, String(bad));
});
