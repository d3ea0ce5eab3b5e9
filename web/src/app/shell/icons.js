// Line icons: 24-unit box, stroke 1.7, round caps and joins.

import { html } from '../../core/text/html.js';

const PATHS = {
  today: html`<path d="M3.5 10.2 12 3.5l8.5 6.7V19a1.5 1.5 0 0 1-1.5 1.5h-4.2v-5.8H9.2v5.8H5A1.5 1.5 0 0 1 3.5 19z"/>`,
  schedule: html`<rect x="3.5" y="5" width="17" height="15.5" rx="2.5"/><path d="M3.5 10h17M8.5 3v4M15.5 3v4M8 14h2M14 14h2M8 17h2"/>`,
  students: html`<circle cx="9" cy="8.5" r="3.5"/><path d="M2.8 20c.7-3.5 3.2-5.5 6.2-5.5s5.5 2 6.2 5.5M15.8 5.2a3.4 3.4 0 0 1 0 6.6M18 14.8c1.8.6 3 2.4 3.4 5.2"/>`,
  payments: html`<rect x="2.8" y="5.5" width="18.4" height="13.5" rx="2.5"/><path d="M2.8 10h18.4M6.5 15h3.5"/>`,
  chat: html`<path d="M4 6.5A2.5 2.5 0 0 1 6.5 4h11A2.5 2.5 0 0 1 20 6.5v7.5a2.5 2.5 0 0 1-2.5 2.5H11l-4.5 3.8v-3.8A2.5 2.5 0 0 1 4 14z"/><path d="M8 9.2h8M8 12.3h5"/>`,
  stats: html`<path d="M3.5 20.5h17M6.5 17v-5M11 17V7M15.5 17v-7.5M20 17V4.5"/>`,
  homework: html`<rect x="5" y="4.2" width="14" height="16.8" rx="2.2"/><path d="M9 4.2V3h6v1.2M8.8 12.5l2.2 2.2 4.2-4.4"/>`,
  tests: html`<circle cx="12" cy="12" r="8.8"/><path d="M9.5 9.6a2.6 2.6 0 1 1 3.7 2.4c-.7.3-1.2 1-1.2 1.8v.5M12 17.3v.1"/>`,
  school: html`<path d="M2.5 9 12 4.5 21.5 9 12 13.5z"/><path d="M6.5 11v4.7c0 1.5 2.5 3 5.5 3s5.5-1.5 5.5-3V11M21.5 9v5"/>`,
  data: html`<ellipse cx="12" cy="5.8" rx="7.5" ry="2.6"/><path d="M4.5 5.8v12.4c0 1.4 3.4 2.6 7.5 2.6s7.5-1.2 7.5-2.6V5.8M4.5 12c0 1.4 3.4 2.6 7.5 2.6s7.5-1.2 7.5-2.6"/>`,
  search: html`<circle cx="10.8" cy="10.8" r="6.3"/><path d="m15.6 15.6 4.9 4.9"/>`,
  more: html`<g fill="currentColor"><circle cx="5.5" cy="12" r="1.1"/><circle cx="12" cy="12" r="1.1"/><circle cx="18.5" cy="12" r="1.1"/></g>`,
  light: html`<circle cx="12" cy="12" r="4"/><path d="M12 2.8v2M12 19.2v2M4.5 4.5l1.4 1.4M18.1 18.1l1.4 1.4M2.8 12h2M19.2 12h2M4.5 19.5l1.4-1.4M18.1 5.9l1.4-1.4"/>`,
  dark: html`<path d="M19.8 14.6A8 8 0 0 1 9.4 4.2a8 8 0 1 0 10.4 10.4z"/>`,
  auto: html`<rect x="3" y="4.5" width="18" height="12" rx="2"/><path d="M8.5 20h7M12 16.5V20"/>`,
  sched: html`<circle cx="12" cy="12" r="8.8"/><path d="M12 7.2V12l3.2 2"/>`,
  help: html`<circle cx="12" cy="12" r="8.8"/><path d="M9.6 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1.1.9-1.1 1.6v.4M12 16.8v.1"/>`,
  close: html`<path d="M6 6l12 12M18 6 6 18"/>`,
  copy: html`<rect x="8" y="8" width="12" height="12" rx="2"/><path d="M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2"/>`,
  folder: html`<path d="M3 7.5A2.5 2.5 0 0 1 5.5 5h3.8l2 2.2h7.2A2.5 2.5 0 0 1 21 9.7v7.8a2.5 2.5 0 0 1-2.5 2.5h-13A2.5 2.5 0 0 1 3 17.5z"/>`,
  download: html`<path d="M12 4v11M7.5 10.5 12 15l4.5-4.5M4.5 19.5h15"/>`,
  upload: html`<path d="M12 15V4M7.5 8.5 12 4l4.5 4.5M4.5 19.5h15"/>`,
  history: html`<path d="M4 12a8 8 0 1 0 2.3-5.6M4 4.5v3.8h3.8"/><path d="M12 8v4.3l2.8 1.7"/>`,
  alert: html`<path d="M12 3.8 21 19.5H3z"/><path d="M12 10v4M12 16.8v.1"/>`,
  info: html`<circle cx="12" cy="12" r="8.8"/><path d="M12 11v5.5M12 7.8v.1"/>`,
  sparkle: html`<path d="M12 3.5c.6 4.2 2.3 5.9 6.5 6.5-4.2.6-5.9 2.3-6.5 6.5-.6-4.2-2.3-5.9-6.5-6.5 4.2-.6 5.9-2.3 6.5-6.5zM18.5 15.5c.3 1.8 1 2.5 2.8 2.8-1.8.3-2.5 1-2.8 2.8-.3-1.8-1-2.5-2.8-2.8 1.8-.3 2.5-1 2.8-2.8z"/>`,
  trash: html`<path d="M4.5 7h15M9.5 7V4.5h5V7M6.5 7l.9 12.2a1.5 1.5 0 0 0 1.5 1.3h6.2a1.5 1.5 0 0 0 1.5-1.3L17.5 7"/>`,
  shield: html`<path d="M12 3.5 19.5 6v5.5c0 4.5-3.2 7.8-7.5 9-4.3-1.2-7.5-4.5-7.5-9V6z"/><path d="m8.8 12 2.2 2.2 4.2-4.4"/>`,
};

export function icon(name, cls = 'ic') {
  return html`<svg class="${cls}" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${PATHS[name]}</svg>`;
}
