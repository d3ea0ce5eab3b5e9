// Sections whose screens come with their own features: the title and an honest note.

import { S } from '../state.js';
import { html } from '../../core/html.js';
import { SECTIONS } from '../../core/sections.js';
import { header } from '../ui/header.js';
import { icon } from '../ui/icons.js';
import { longDayText } from '../clock.js';
import { screen, screens } from './registry.js';

const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);

function later(title, subtitle, iconName) {
  return html`${header(title, subtitle)}
    <div class="panel later">${icon(iconName, 'ic later-ic')}<p>Раздел появится позже</p></div>`;
}

for (const s of SECTIONS) {
  if (s.id === 'data' || screens.has(s.id)) continue;
  screen(s.id, { draw: () => later(s.title, s.id === 'today' ? capital(longDayText(S.today)) : '', s.id) });
}
screen('course', { draw: () => later('Курс', '', 'school') });
