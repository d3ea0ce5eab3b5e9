// The control centre's warnings about the coming days: lessons on holidays, days off and school
// holidays, and lessons in different places too close for the road between them.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { holidayBannerText } from '../../core/time/holidays.js';
import { travelWarning } from '../../core/time/clashes.js';
import { icon } from '../shell/icons.js';
import { todayBanner } from '../today/banners.js';
import './holiday-dialog.js';

function holidayBanner(clock) {
  const text = holidayBannerText(S.db, clock.date);
  if (!text) return '';
  return html`<div class="banner info hol-banner">${icon('info')}<div class="banner-text">${text}</div>
    <div class="banner-acts"><button type="button" class="btn sm primary" data-act="holidays-open">Разобрать</button></div></div>`;
}

function travelBanner(clock) {
  const w = travelWarning(S.db, clock.date);
  if (!w) return '';
  return html`<div class="banner travel-banner">${icon('alert')}<div class="banner-text">${w.text}</div>
    <div class="banner-acts"><button type="button" class="btn sm" data-act="lesson-open" data-lesson="${w.lesson.id}">Открыть урок</button></div></div>`;
}

todayBanner('holidays', holidayBanner);
todayBanner('travel', travelBanner);
