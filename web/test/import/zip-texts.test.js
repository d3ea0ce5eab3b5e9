// Calendar exports packed as zips made here: stored, deflated, with data descriptors; and the
// archives that must be refused with a reason, without inflating what they claim.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { unzipEntries, ZIP_LIMITS, ZIP_BROKEN, ZIP_NO_ICS, ZIP64, ZIP_LOCKED, ZIP_CROWDED, ZIP_ENTRY_BIG, ZIP_TOTAL_BIG } from '../../src/core/import/zip-texts.js';
import { calendarTexts, FILE_BIG, NOT_UTF8, NOT_ICS } from '../../src/core/import/ics-file.js';
import { icsInstances, BROKEN } from '../../src/core/import/ics-events.js';
import { zipOf, icsBytes, calendar, event } from './calendars.js';

const MiB = 1024 * 1024;
const cal = (title) => icsBytes(calendar([], [event(['UID:1', `SUMMARY:${title}`, 'DTSTART:20260310T100000Z'])]));
const names = (r) => r.entries.map((e) => [e.name, new TextDecoder().decode(e.bytes).match(/SUMMARY:(.*)/)[1].trim()]);

test('stored, deflated and data-descriptor entries; other files ignored; names in UTF-8', () => {
  const zip = zipOf([
    { name: 'Уроки.ics', data: cal('Стоит'), method: 0 },
    { name: 'readme.txt', data: Buffer.from('not a calendar'), method: 8 },
    { name: 'Личное.ICS', data: cal('Сжато'), method: 8 },
    { name: 'Третий.ics', data: cal('С дескриптором'), method: 8, descriptor: true },
    { name: 'Пустой.ics', data: Buffer.alloc(0), method: 0, descriptor: true },
  ]);
  const r = unzipEntries(zip);
  assert.deepEqual(names({ entries: r.entries.slice(0, 3) }), [['Уроки.ics', 'Стоит'], ['Личное.ICS', 'Сжато'], ['Третий.ics', 'С дескриптором']]);
  assert.equal(r.entries[3].bytes.length, 0);
});

test('archives refused with a reason', () => {
  const ok = { name: 'a.ics', data: cal('x'), method: 8 };
  const bomb = Buffer.alloc(ZIP_LIMITS.entry + 1, 32);
  const big = Buffer.alloc(19 * MiB, 32);
  const z64 = Buffer.alloc(20);
  z64.writeUInt32LE(0x07064b50, 0);
  const good = zipOf([ok]);
  const cases = [
    ['not a zip at all', new Uint8Array(100), ZIP_BROKEN],
    ['cut short', good.subarray(0, good.length - 30), ZIP_BROKEN],
    ['no calendar inside', zipOf([{ name: 'a.txt', data: Buffer.from('x'), method: 0 }]), ZIP_NO_ICS],
    ['an encrypted entry', zipOf([{ ...ok, flags: 1 }]), ZIP_LOCKED],
    ['sizes only ZIP64 can tell', zipOf([{ ...ok, usize: 0xffffffff }]), ZIP64],
    ['a ZIP64 end record', zipOf([ok], { extraEnd: z64 }), ZIP64],
    ['too many entries', zipOf(Array.from({ length: ZIP_LIMITS.entries + 1 }, (_, i) => ({ name: `${i}.txt`, data: Buffer.alloc(0), method: 0 }))), ZIP_CROWDED],
    ['an entry inflating past the limit, its size told small', zipOf([{ name: 'bomb.ics', data: bomb, method: 8, usize: 1000 }]), ZIP_ENTRY_BIG],
    ['a stored entry past the limit', zipOf([{ name: 'big.ics', data: bomb, method: 0 }]), ZIP_ENTRY_BIG],
    ['entries past the total', zipOf([1, 2, 3].map((i) => ({ name: `${i}.ics`, data: big, method: 8 }))), ZIP_TOTAL_BIG],
    ['not deflate data', zipOf([{ name: 'a.ics', data: cal('x'), packed: Buffer.alloc(64, 0xff), method: 8 }]), ZIP_BROKEN],
    ['deflate data cut short', zipOf([{ name: 'a.ics', data: big, packed: deflateRawSync(big).subarray(0, 100), method: 8 }]), ZIP_BROKEN],
  ];
  for (const [what, bytes, why] of cases) assert.equal(unzipEntries(bytes).error, why, what);
});

test('a bomb is stopped at the limit, whatever its header claims', () => {
  // 200 MiB of blanks deflate to about 200 KiB; reading stops just past 20 MiB.
  const packed = deflateRawSync(Buffer.alloc(200 * MiB, 32));
  const bytes = zipOf([{ name: 'bomb.ics', data: Buffer.alloc(5), packed, method: 8 }]);
  assert.equal(unzipEntries(bytes).error, ZIP_ENTRY_BIG);
});

test('a chosen file refused with a reason, or read', () => {
  const bad = Buffer.concat([Buffer.from('BEGIN:VCALENDAR\r\nSUMMARY:'), Buffer.from([0xd0, 0x28]), Buffer.from('\r\nEND:VCALENDAR\r\n')]);
  const cases = [
    ['over 20 MiB', new Uint8Array(20 * MiB + 1), FILE_BIG],
    ['bad UTF-8', bad, NOT_UTF8],
    ['a spreadsheet', Buffer.from('Имя;Предмет\r\nАня;Математика\r\n'), NOT_ICS],
    ['an empty zip entry', zipOf([{ name: 'a.ics', data: Buffer.alloc(0), method: 0 }]), `a.ics: ${NOT_ICS}`],
  ];
  for (const [what, bytes, why] of cases) assert.equal(calendarTexts(new Uint8Array(bytes)).error, why, what);
  // a letter cut in two by a fold, and a byte order mark
  const folded = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), icsBytes(calendar([], [event([`SUMMARY:${'Щ'.repeat(60)}`, 'DTSTART:20260310T100000Z'])]))]);
  assert.match(folded.toString('latin1'), /\r\n /, 'the fixture is folded');
  const r = calendarTexts(new Uint8Array(folded));
  assert.ok(r.texts[0].includes(`SUMMARY:${'Щ'.repeat(60)}`));
  // bare LF line ends, a tab as the fold's blank, a letter cut there too
  const щ = Buffer.from('Щ');
  const lf = Buffer.concat([Buffer.from('BEGIN:VCALENDAR\nSUMMARY:'), щ.subarray(0, 1), Buffer.from('\n\t'), щ.subarray(1), Buffer.from('и\nEND:VCALENDAR\n')]);
  assert.match(calendarTexts(new Uint8Array(lf)).texts[0], /^SUMMARY:Щи$/m);
});

test('calendar texts the reader refuses, and events it skips', () => {
  const from = Date.UTC(2026, 2, 1);
  const to = Date.UTC(2026, 4, 1);
  const broken = icsInstances(['BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:2026\r\nX\r\n'], from, to);
  assert.equal(broken.error, BROKEN);
  assert.ok(broken.log.length && /[a-z]/i.test(broken.log[0]), 'the library message goes to the log');
  const lines = calendar([], [
    event(['UID:nostart', 'SUMMARY:Без начала', 'DTEND:20260310T100000Z']),
    event(['UID:notitle', 'DTSTART:20260310T100000Z']),
    event(['UID:baddate', 'SUMMARY:Плохая дата', 'DTSTART:2026-нет-даты']),
    event(['UID:sec', 'SUMMARY:Каждую секунду', 'DTSTART:20260310T100000Z', 'RRULE:FREQ=SECONDLY;COUNT=1000000000']),
    event(['UID:hour', 'SUMMARY:Каждый час', 'DTSTART:20260310T100000Z', 'RRULE:FREQ=HOURLY']),
    event(['UID:huge', 'SUMMARY:Огромный счёт', 'DTSTART:20260310T120000Z', 'RRULE:FREQ=DAILY;COUNT=999999999']),
    event(['UID:old', 'SUMMARY:С начала века', 'DTSTART:19000101T080000Z', 'RRULE:FREQ=DAILY']),
    event(['UID:oldcount', 'SUMMARY:С начала века по счёту', 'DTSTART:19000101T090000Z', 'RRULE:FREQ=DAILY;COUNT=999999']),
    event(['UID:never', 'SUMMARY:Тридцатое февраля', 'DTSTART:20260310T090000Z', 'RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30']),
    event(['UID:long', `SUMMARY:${'🙂 (a+)+$ [Маша] '.repeat(700)}`, 'DTSTART:20260311T100000Z']),
  ]);
  const r = icsInstances([new TextDecoder().decode(icsBytes(lines))], from, to);
  const titles = (t) => r.instances.filter((x) => x.title === t).length;
  assert.equal(titles('Каждую секунду'), 1);
  assert.equal(titles('Каждый час'), 1);
  assert.equal(titles('Огромный счёт'), 52);
  assert.equal(titles('Тридцатое февраля'), 0);
  assert.ok(!r.instances.some((x) => /Без начала|Плохая дата/.test(x.title)));
  const long = r.instances.find((x) => x.title.startsWith('🙂'));
  assert.ok(long && long.title.length <= 120);
  assert.equal(titles('С начала века'), 61);
  assert.equal(titles('С начала века по счёту'), 0, 'counted from 1900 one by one: too far');
  assert.deepEqual(r.log.map((l) => l.split(':')[0]), ['event skipped', 'oldcount'], 'skipped events are logged');
});
