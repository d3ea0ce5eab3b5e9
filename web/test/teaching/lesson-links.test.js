import { test } from 'node:test';
import assert from 'node:assert/strict';
import { linksFor, serviceName, boardUrl } from '../../src/core/teaching/lesson-links.js';
import { blank } from '../../src/core/document/schema.js';

const SERVER = 'https://j.example.ru/';
const WB = { id: 'abcdefABCDEF12', key: 'k'.repeat(43) };
const built = (wb, video) => `https://j.example.ru/b/${wb.id}#${wb.key}${video ? '&v=1' : ''}`;

function journal(stu, group, teacher) {
  const db = blank();
  Object.assign(db.teacher, teacher);
  db.students = [{ id: 'a', name: 'Аня', link: '', board: '', ...stu }];
  db.groups = group ? [{ id: 'g', name: 'Г', link: '', board: '', members: ['a'], ...group }] : [];
  return db;
}

const lesson = (gid) => ({ id: 'l', studentId: 'a', date: '2025-03-05', time: '10:00', ...(gid ? { gid } : {}) });

test('an individual lesson: own links, else the common ones, else the built-in board', () => {
  const T = { link: 'https://telemost.yandex.ru/j/1', board: 'https://miro.com/app/board/1' };
  const cases = [
    [{}, {}, '', { video: '', board: '' }],
    [{}, T, '', { video: T.link, board: T.board }], // the tutor's links
    [{ link: 'https://zoom.us/j/9' }, T, '', { video: 'https://zoom.us/j/9', board: T.board }],
    [{ wb: WB }, {}, SERVER, { video: built(WB, true), board: '' }],
    [{ wb: WB }, T, SERVER, { video: T.link, board: built(WB, false) }], // an outside call: the board in the journal
    [{ wb: WB, board: 'https://b.ru/x' }, T, SERVER, { video: T.link, board: 'https://b.ru/x' }],
    [{ wb: WB }, {}, '', { video: '', board: '' }], // no journal server: no built-in board
  ];
  for (const [stu, teacher, server, want] of cases) {
    assert.deepEqual(linksFor(journal(stu, null, teacher), lesson(), server), want, JSON.stringify([stu, teacher, server]));
  }
});

test('a group lesson: the group\'s links first; its own board when it has one', () => {
  const cases = [
    [{ link: 'https://s.ru/v' }, { link: 'https://g.ru/v' }, { video: 'https://g.ru/v', board: '' }],
    [{ link: 'https://s.ru/v', board: 'https://s.ru/b' }, {}, { video: 'https://s.ru/v', board: 'https://s.ru/b' }],
    [{}, { wb: WB }, { video: built(WB, true), board: '' }],
    [{ link: 'https://s.ru/v' }, { wb: WB }, { video: 'https://s.ru/v', board: built(WB, false) }],
    [{}, { wb: WB, board: 'https://g.ru/b' }, { video: built(WB, true), board: 'https://g.ru/b' }],
  ];
  for (const [stu, group, want] of cases) {
    assert.deepEqual(linksFor(journal(stu, group, {}), lesson('g'), SERVER), want, JSON.stringify([stu, group]));
  }
});

test('the service a link belongs to', () => {
  const cases = [
    ['https://telemost.yandex.ru/j/123', 'Телемост'],
    ['https://telemost.360.yandex.ru/j/123', 'Телемост'],
    ['https://us05web.zoom.us/j/123?pwd=x', 'Zoom'],
    ['https://meet.google.com/abc-defg-hij', 'Google Meet'],
    ['https://vk.com/call/join/abc', 'VK Звонки'],
    ['https://sferum.ru/?call_link=abc', 'VK Звонки'],
    ['https://join.skype.com/abc', 'Skype'],
    ['https://zoom.us.evil.ru/j/1', ''], // a look-alike host
    ['https://example.ru/telemost.yandex.ru', ''],
    ['not a link', ''],
  ];
  for (const [url, name] of cases) assert.equal(serviceName(url), name, url);
  assert.equal(boardUrl(SERVER, WB, { name: 'Аня Б', video: true }), `${built(WB, false)}&n=%D0%90%D0%BD%D1%8F%20%D0%91&v=1`);
});
