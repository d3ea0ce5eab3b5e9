// Sections whose screens come with their own features: the title and an honest note.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { SECTIONS } from '../../core/views/sections.js';
import { header } from '../ui/screen-header.js';
import { icon } from '../shell/icons.js';
import { longDayText } from '../shell/clock.js';
import { screen, screens } from '../shell/screens.js';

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
