// "Повторяющиеся задания": the rules with their switch and a two-step "Удалить", and the form of a
// new rule, which runs the rules at once.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active, stu } from '../../core/document/lookups.js';
import { addHwRule, hwRuleTick, everyText, ruleDate, ruleHwId, FORM_WEEKDAYS, WD_NAMES, DUE_CHOICES } from '../../core/teaching/hw-rules.js';
import { hwTplLabel } from '../../core/teaching/hw-templates.js';
import { cut } from '../../core/text/text.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { option, value, refuse } from '../ui/form.js';
// "Из шаблона" fills the form through the template row's handler
import './template-row.js';

const capital = (s) => s.charAt(0).toUpperCase() + s.slice(1);

function ruleRow(r) {
  const s = stu(S.db, r.sid);
  let line = cut(r.title, 160);
  if (r.key) line += ' · с ключом';
  line += ` · срок ${r.due || 3} дн.`;
  return html`<li>
    <div class="grow">
      <b>${s ? s.name : 'Ученик удалён'} · ${everyText(r.wd)}</b>${r.off ? html` <span class="pill tone-plain">выключено</span>` : ''}
      <p class="hint">${line}</p>
    </div>
    <button type="button" class="btn sm" data-act="hwrule-switch" data-id="${r.id}">${r.off ? 'Включить' : 'Выключить'}</button>
    <button type="button" class="btn sm ghost" data-act="hwrule-delete" data-id="${r.id}" data-two="Точно?">Удалить</button>
  </li>`;
}

export function hwRulesModal() {
  const rules = S.db.hwrules;
  const students = active(S.db);
  const tpls = S.db.hwtpls;
  modal(html`<h2>Повторяющиеся задания</h2>
    <p class="hint">Журнал сам выдаёт задание в выбранный день недели — оно появится в кабинете ученика. На паузе и в архиве — не выдаёт.</p>
    ${rules.length ? html`<ul class="hw-side-list">${rules.map(ruleRow)}</ul>` : html`<p class="hint">Правил пока нет.</p>`}
    ${students.length ? html`<div class="hw-rule-form stack-sm">
      <div class="form-grid">
        <label class="field"><span>Ученик</span><select class="input" name="sid">${students.map((s) => option(s.id, s.name, students[0].id))}</select></label>
        <label class="field"><span>Каждый</span><select class="input" name="wd">${FORM_WEEKDAYS.map((wd) => option(wd, capital(WD_NAMES[wd]), 1))}</select></label>
      </div>
      ${tpls.length ? html`<label class="field"><span>Из шаблона</span><select class="input" data-change="hw-tpl-pick">
        <option value="">—</option>${tpls.map((t) => option(t.id, hwTplLabel(t), ''))}</select></label>` : ''}
      <label class="field"><span>Задание</span><textarea class="input" name="text" rows="3"></textarea></label>
      <label class="field"><span>Ключ ответов <span class="hint">по желанию</span></span><textarea class="input" name="key" rows="2"></textarea></label>
      <div class="row">
        <label class="field narrow"><span>Срок</span><select class="input" name="due">${DUE_CHOICES.map(([n, label]) => option(n, label, 3))}</select></label>
        <span class="grow"></span>
        <button type="button" class="btn" data-act="hwrule-add">Добавить правило</button>
      </div>
    </div>` : ''}
    <div class="dialog-acts"><button type="button" class="btn primary" data-act="close">Готово</button></div>`, null, { wide: true });
}

onClick('hwrule-add', (btn) => {
  const box = btn.closest('.dialog');
  const form = { sid: value(box, 'sid'), wd: value(box, 'wd'), title: value(box, 'text'), key: value(box, 'key'), due: value(box, 'due') };
  if (!form.title.trim()) {
    refuse(box, 'text', 'Напишите задание');
    return;
  }
  const e = env();
  const out = change((db) => {
    const made = addHwRule(db, form, e);
    if (made.error) return made;
    hwRuleTick(db, e);
    return { given: db.homework.some((h) => h.id === ruleHwId(made.rule, ruleDate(made.rule.wd, e.today))) };
  });
  if (!out) return;
  if (out.error) {
    toast(out.error);
    return;
  }
  hwRulesModal();
  toast(out.given ? 'Правило добавлено, задание на эту неделю уже выдано' : 'Правило добавлено');
});

onClick('hwrule-switch', (el) => {
  const id = el.dataset.id;
  change((db) => {
    const r = db.hwrules.find((x) => x.id === id);
    if (r) r.off = !r.off;
  });
  hwRulesModal();
});

onClick('hwrule-delete', (el) => {
  const id = el.dataset.id;
  change((db) => {
    db.hwrules = db.hwrules.filter((r) => r.id !== id);
  }, { ok: 'Правило удалено' });
  hwRulesModal();
});
