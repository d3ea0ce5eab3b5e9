// "Абонементы" on the control centre: packs past their term ("Сгорают", "Продлить на 2 недели",
// "Оставить", each undoable), packs ending within a week ("Напомнить"), and the rule for what
// happens after the term. The rule itself runs whenever the panel is drawn.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { fmtDate } from '../../core/time/dates.js';
import {
  PACK_RULES, packRule, packExpired, packSoon, packText, packBurn, packKeep, packExtend, packTick, packTickDue, packReminder, packNow,
} from '../../core/money/packs.js';
import { lw, nb } from '../../core/text/words.js';
import { avatar } from '../ui/chips.js';
import { copyText } from '../ui/copy.js';
import { onClick } from '../shell/acts.js';
import { change, changeFromElsewhere } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { todayBanner } from './banners.js';

// The rule acts on the journal: after the screen is drawn, never inside drawing.
let ticking = false;
function runRule(today) {
  if (ticking || S.saveBlocked || !packTickDue(S.db, today).length) return;
  ticking = true;
  queueMicrotask(() => {
    ticking = false;
    if (!packTickDue(S.db, env().today).length) return;
    changeFromElsewhere((db) => {
      packTick(db, env());
    });
  });
}

const row = (s, main, acts) => html`<li class="td-row">${avatar(s)}<div class="grow"><div class="td-line">${s.name}</div><div class="meta">${main}</div></div><div class="td-acts">${acts}</div></li>`;

function draw(clock) {
  if (S.db.demo) return '';
  runRule(clock.date);
  const expired = packExpired(S.db, clock.date);
  const soon = packSoon(S.db, clock.date);
  if (!expired.length && !soon.length) return '';
  const rule = packRule(S.db.teacher);
  return html`<section class="panel td-packs">
    <h2>Абонементы</h2>
    <ul class="td-list">
      ${expired.map((x) => row(x.s, `срок вышел ${fmtDate(x.end)}, не использовано ${nb(x.left)} ${lw(x.left)}`, html`
        <button type="button" class="btn sm" data-act="pack-burn" data-pay="${x.p.id}">Сгорают</button>
        <button type="button" class="btn sm" data-act="pack-extend" data-pay="${x.p.id}">Продлить на 2 недели</button>
        <button type="button" class="btn sm primary" data-act="pack-keep" data-pay="${x.p.id}">Оставить</button>`))}
      ${soon.map((x) => row(x.s, packText(x.pack), html`<button type="button" class="btn sm" data-act="pack-remind" data-student="${x.s.id}">Напомнить</button>`))}
    </ul>
    <div class="row pack-rule"><span class="meta">Что делать после срока:</span>
      <div class="segmented" role="group" aria-label="Что делать после срока">${PACK_RULES.map((r) => html`
        <button type="button" data-act="pack-rule" data-rule="${r.key}" aria-pressed="${r.key === rule ? 'true' : 'false'}">${r.label}</button>`)}</div></div>
  </section>`;
}

todayBanner('packs', draw);

const payment = (db, id) => db.payments.find((p) => p.id === id);

// The pack with what is left of it now, or nothing when it is gone or handled elsewhere meanwhile.
function expiredNow(id) {
  return packExpired(S.db, env().today).find((x) => x.p.id === id);
}

onClick('pack-burn', (el) => {
  const x = expiredNow(el.dataset.pay);
  if (!x) return;
  const sid = x.s.id;
  change((db) => packBurn(db, stu(db, sid), payment(db, x.p.id), x.left, env()), { ok: `${x.s.name}: неиспользованные уроки сгорели`, undo: true });
});

onClick('pack-extend', (el) => {
  const id = el.dataset.pay;
  if (!expiredNow(id)) return;
  change((db) => packExtend(db, payment(db, id), env().today), { ok: (end) => end && `Абонемент продлён до ${fmtDate(end)}`, undo: true });
});

onClick('pack-keep', (el) => {
  const id = el.dataset.pay;
  if (!expiredNow(id)) return;
  change((db) => packKeep(db, payment(db, id)), { ok: 'Уроки остаются на балансе', undo: true });
});

// Without the bot the text goes to the clipboard.
onClick('pack-remind', (el) => {
  const s = stu(S.db, el.dataset.student);
  const pack = s && packNow(S.db, s, env().today);
  if (pack) copyText(packReminder(s, pack), 'Текст скопирован — отправьте ученику');
});

onClick('pack-rule', (el) => {
  const rule = el.dataset.rule;
  if (!PACK_RULES.some((r) => r.key === rule)) return;
  change((db) => {
    db.teacher.packRule = rule;
  }, { ok: 'Правило для абонементов сохранено' });
});
