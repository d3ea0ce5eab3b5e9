// Calendar exports in the shapes real ones take, made here: lines folded every 75 octets (a fold
// may cut a letter in two, as real exports do), CR LF, zone definitions, alarms; and zip archives
// written entry by entry (stored, deflated, with a data descriptor).
import { deflateRawSync, crc32 } from 'node:zlib';

const enc = new TextEncoder();

// One logical line → its octets folded at 75, continuation lines starting with a blank.
function foldLine(line) {
  const b = enc.encode(line);
  const parts = [];
  let at = 0;
  let room = 75;
  while (b.length - at > room) {
    parts.push(b.subarray(at, at + room));
    at += room;
    room = 74;
  }
  parts.push(b.subarray(at));
  const out = [];
  parts.forEach((p, i) => {
    if (i) out.push(Uint8Array.of(13, 10, 32));
    out.push(p);
  });
  return out;
}

// Logical lines → the bytes of a calendar.
export function icsBytes(lines) {
  const chunks = [];
  for (const l of lines) chunks.push(...foldLine(l), Uint8Array.of(13, 10));
  return Buffer.concat(chunks);
}

export const calendar = (head, events) => ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//RU', ...head, ...events.flat(), 'END:VCALENDAR'];

export const event = (props, inner = []) => ['BEGIN:VEVENT', ...props, ...inner, 'END:VEVENT'];

export const ALARM = ['BEGIN:VALARM', 'ACTION:DISPLAY', 'DESCRIPTION:Напоминание', 'TRIGGER:-PT30M', 'END:VALARM'];

export const VTZ_MOSCOW = ['BEGIN:VTIMEZONE', 'TZID:Europe/Moscow', 'X-LIC-LOCATION:Europe/Moscow', 'BEGIN:STANDARD',
  'TZOFFSETFROM:+0300', 'TZOFFSETTO:+0300', 'TZNAME:MSK', 'DTSTART:19700101T000000', 'END:STANDARD', 'END:VTIMEZONE'];

// A zone only the file defines, named as Outlook names them.
export const OUTLOOK_ZONE = '(UTC+03:00) Москва, Санкт-Петербург';
export const VTZ_OUTLOOK = ['BEGIN:VTIMEZONE', `TZID:${OUTLOOK_ZONE}`, 'BEGIN:STANDARD', 'DTSTART:16010101T000000',
  'TZOFFSETFROM:+0300', 'TZOFFSETTO:+0300', 'END:STANDARD', 'END:VTIMEZONE'];

// entries: [{name, data (bytes), method: 0 | 8, descriptor, flags, packed (deflated data made
// elsewhere), csize and usize (sizes the directory claims)}] → the bytes of a zip.
export function zipOf(entries, { extraEnd = null } = {}) {
  const locals = [];
  const central = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(e.name, 'utf8');
    const data = Buffer.from(e.data);
    const packed = e.packed || (e.method === 8 ? deflateRawSync(data) : data);
    const crc = crc32(data);
    const flags = (e.flags || 0) | 0x800 | (e.descriptor ? 8 : 0);
    const lh = Buffer.alloc(30);
    lh.writeUInt32LE(0x04034b50, 0);
    lh.writeUInt16LE(20, 4);
    lh.writeUInt16LE(flags, 6);
    lh.writeUInt16LE(e.method, 8);
    lh.writeUInt32LE(e.descriptor ? 0 : crc, 14);
    lh.writeUInt32LE(e.descriptor ? 0 : packed.length, 18);
    lh.writeUInt32LE(e.descriptor ? 0 : data.length, 22);
    lh.writeUInt16LE(name.length, 26);
    const dd = Buffer.alloc(e.descriptor ? 16 : 0);
    if (e.descriptor) {
      dd.writeUInt32LE(0x08074b50, 0);
      dd.writeUInt32LE(crc, 4);
      dd.writeUInt32LE(packed.length, 8);
      dd.writeUInt32LE(data.length, 12);
    }
    const ch = Buffer.alloc(46);
    ch.writeUInt32LE(0x02014b50, 0);
    ch.writeUInt16LE(20, 4);
    ch.writeUInt16LE(20, 6);
    ch.writeUInt16LE(flags, 8);
    ch.writeUInt16LE(e.method, 10);
    ch.writeUInt32LE(crc, 16);
    ch.writeUInt32LE(e.csize ?? packed.length, 20);
    ch.writeUInt32LE(e.usize ?? data.length, 24);
    ch.writeUInt16LE(name.length, 28);
    ch.writeUInt32LE(offset, 42);
    locals.push(lh, name, packed, dd);
    central.push(ch, name);
    offset += 30 + name.length + packed.length + dd.length;
  }
  const dir = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(dir.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...locals, dir, ...(extraEnd ? [extraEnd] : []), end]));
}
