// Where a lesson happens: its video link and its board link, and the service a link belongs to.

import { stu, grp } from '../document/lookups.js';

// A built-in board of a student or group: it needs the journal server. server: its base address,
// or "" when none is configured.
export function boardUrl(server, wb, { name, video } = {}) {
  if (!server || !wb || !wb.id || !wb.key) return '';
  let url = `${server.replace(/\/+$/, '')}/b/${wb.id}#${wb.key}`;
  if (name) url += '&n=' + encodeURIComponent(name);
  if (video) url += '&v=1';
  return url;
}

function single(s, teacher, server) {
  const external = s.link || teacher.link;
  const own = (video) => boardUrl(server, s.wb, { video });
  return {
    video: external || own(true),
    board: s.board || (external ? own(false) : '') || teacher.board,
  };
}

// {video, board}: each a link or "". server: the journal server's base address or "".
export function linksFor(db, l, server) {
  const s = stu(db, l.studentId);
  if (!s) return { video: '', board: '' };
  const teacher = db.teacher;
  const g = l.gid ? grp(db, l.gid) : undefined;
  if (!g) return single(s, teacher, server);
  if (g.wb) {
    const external = g.link || s.link || teacher.link;
    return {
      video: external || boardUrl(server, g.wb, { video: true }),
      board: g.board || (external ? boardUrl(server, g.wb) : ''),
    };
  }
  const own = single(s, teacher, server);
  return { video: g.link || own.video, board: g.board || own.board };
}

const SERVICES = [
  [/(^|\.)telemost\.yandex\.|(^|\.)telemost\.360\.yandex\./, 'Телемост'],
  [/(^|\.)zoom\.us$|(^|\.)zoom\.com$/, 'Zoom'],
  [/(^|\.)meet\.google\.com$/, 'Google Meet'],
  [/(^|\.)(vk\.com|vk\.ru|calls\.okcdn\.ru|sferum\.ru)$/, 'VK Звонки'],
  [/(^|\.)skype\.com$|(^|\.)join\.skype\.com$/, 'Skype'],
];

// "Телемост", "Zoom", … or "" when the link's service is not recognised.
export function serviceName(url) {
  let host;
  try {
    host = new URL(url).hostname.toLowerCase();
  } catch {
    return '';
  }
  const hit = SERVICES.find(([re]) => re.test(host));
  return hit ? hit[1] : '';
}
