// "Провести урок": attendance, what was covered, homework, the report, the next lesson and the
// payment reminder in one dialog. Nothing is written until the final button (templates aside).

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { units } from '../../core/money/charge.js';
import { nb, lw } from '../../core/text/words.js';
import { dayWord } from '../../core/time/dates.js';
import { payCheck } from '../../core/money/requisites.js';
import { chainOpen, chainRows, chainApply, shownReport, presetChoices } from '../../core/teaching/chain.js';
import { reportTitle, reportWhere, payNote } from '../../core/teaching/chain-texts.js';
import { templatesSorted, templateError, saveTemplate, deleteTemplate } from '../../core/teaching/lesson-templates.js';
import { setHtml } from '../shell/dom.js';
import { offered } from '../shell/offered.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { avatar } from '../ui/chips.js';
import { attachField, pickFiles, takeFiles, storeFiles } from '../materials/material-files.js';
import { provideConduct } from '../lessons/conduct-hook.js';
import { shareTextModal } from './report-share.js';

const SHARE_AFTER_MS = 350;
const GRADES = ['', '5', '4', '3', '2'];

// The open dialog: {model, ch, files, busy, box, tplName (null: the name field is closed)}.
let cur = null;

// Messages through the bot come with the journal server; until then every report goes by hand.
const bot = () => false;
const ctx = () => ({ teacherName: S.db.teacher.name, qr: payCheck(S.db.teacher.pay || {}).ok, bot });

const ATT = [['done', 'Был'], ['missed', 'Пропуск'], ['noshow', 'Неявка']];

function attRows(rows) {
  return html`${rows.map((r) => html`<div class="ch-person">
      ${avatar(r.s)}
      <div class="ch-who"><b>${r.s.name}</b><span class="hint">на балансе ${nb(r.now)} ${lw(r.now)} · спишется ${nb(units(r.l))}</span></div>
      <div class="segmented" role="group" aria-label="Посещение: ${r.s.name}">${ATT.map(([k, label]) => html`
        <button type="button" data-act="ch-att" data-id="${r.l.id}" data-choice="${k}" aria-pressed="${r.att === k ? 'true' : 'false'}">${label}</button>`)}
      </div>
    </div>`)}
    <p class="hint">Пропуск — по уважительной причине, не списывается. Неявка — списывается.</p>`;
}

function tplRow() {
  const list = templatesSorted(S.db);
  const chosen = cur.tplId && list.find((t) => t.id === cur.tplId);
  return html`<div class="row">
    ${list.length ? html`<select class="input ch-tpl" data-change="ch-tpl" aria-label="Шаблон урока">
      <option value="">Шаблон урока…</option>
      ${list.map((t) => html`<option value="${t.id}"${chosen === t ? html` selected` : ''}>${t.name}</option>`)}
    </select>` : ''}
    ${chosen ? html`<button type="button" class="btn sm ghost" data-act="ch-tpl-del" title="Удалить шаблон">×</button>` : ''}
    ${cur.tplName === null ? html`<button type="button" class="btn sm ghost" data-act="ch-tpl-open">Сохранить как шаблон</button>`
      : html`<input class="input ch-tpl-name" name="tplName" value="${cur.tplName}" placeholder="Название шаблона" aria-label="Название шаблона">
        <button type="button" class="btn sm" data-act="ch-tpl-save">Сохранить</button>`}
  </div>`;
}

function coveredStep() {
  const { ch, model } = cur;
  const prev = model.prevTopic;
  return html`<section class="step">
    <h3>Что прошли</h3>
    <div data-part="tpl">${tplRow()}</div>
    <label class="field"><span>Тема</span><input class="input" name="topic" value="${ch.topic}" maxlength="200"></label>
    ${prev && prev !== ch.topic.trim() ? html`<button type="button" class="link-btn" data-act="ch-prev">Прошлый урок: ${prev.slice(0, 80)}</button>` : ''}
    <div class="field"><span>Оценка за урок</span>
      <div class="segmented" role="group" aria-label="Оценка за урок">${GRADES.map((g) => html`
        <button type="button" data-act="ch-grade" data-choice="${g}" aria-pressed="${ch.grade === g ? 'true' : 'false'}">${g || 'без оценки'}</button>`)}
      </div>
    </div>
    <label class="field"><span>Комментарий для родителя</span><textarea class="input" name="remark" rows="2" maxlength="1000">${ch.remark}</textarea></label>
    ${model.group ? '' : html`<details class="fold"${ch.words ? html` open` : ''}><summary>+ Новые слова — в словарик ученика</summary>
      <textarea class="input" name="words" rows="3" placeholder="слово — перевод" aria-label="Новые слова">${ch.words}</textarea></details>`}
  </section>`;
}

const tick = (name, on, title) => html`<label class="step-tick"><input type="checkbox" data-change="ch-tick" name="${name}"${on ? html` checked` : ''}><span>${title}</span></label>`;

function hwStep() {
  const { ch } = cur;
  return html`<section class="step${ch.hwOn ? '' : ' off'}" data-part="hw">
    ${tick('hwOn', ch.hwOn, 'Задать домашнее задание')}
    <div class="step-body">
      <textarea class="input" name="hwText" rows="3" placeholder="Что сделать к следующему уроку" aria-label="Задание">${ch.hwText}</textarea>
      <div data-part="files">${attachField('ch-file', cur.files)}</div>
      <label class="field narrow"><span>Срок</span><input class="input" type="date" name="due" value="${ch.due}"></label>
    </div>
  </section>`;
}

// A group's participants each get a text of their own, so the one shown is a sample, not edited.
function reportStep(rows) {
  const { ch, model } = cur;
  const students = rows.map((r) => r.s);
  const where = reportWhere(Boolean(model.group), students.filter(bot), students.filter((s) => !bot(s)), offered('bot'));
  return html`${tick('repOn', ch.repOn, reportTitle(Boolean(model.group), students[0]))}
    <div class="step-body">
      <textarea class="input report" name="report" rows="7" aria-label="Текст отчёта"${model.group ? html` readonly` : ''}>${shownReport(model, ch, rows, ctx())}</textarea>
      <p class="hint">${where}</p>
    </div>`;
}

function nextStep() {
  const { ch, model } = cur;
  if (!model.showNext) return '';
  return html`<section class="step${ch.nextOn ? '' : ' off'}">
    ${tick('nextOn', ch.nextOn, 'Поставить следующий урок')}
    <div class="step-body">
      <div class="row"><input class="input narrow" type="date" name="nextDate" value="${ch.nextDate}" aria-label="Дата">
        <input class="input narrow" type="time" name="nextTime" value="${ch.nextTime}" step="900" aria-label="Время"></div>
      <p class="hint">впереди уроков нет — чтобы не забыть</p>
    </div>
  </section>`;
}

function payStep(rows, payShown) {
  if (!payShown) return '';
  return html`${tick('payOn', cur.ch.payOn, 'Напомнить об оплате')}
    <p class="hint step-body">${payNote(rows.filter((r) => r.low))}</p>`;
}

// The parts that follow every choice: attendance, the report and the payment step.
function redraw() {
  const { rows, payShown } = chainRows(S.db, cur.model, cur.ch);
  const box = cur.box;
  setHtml(box.querySelector('[data-part="att"]'), attRows(rows));
  const rep = box.querySelector('[data-part="report"]');
  rep.classList.toggle('off', !cur.ch.repOn);
  setHtml(rep, reportStep(rows));
  const pay = box.querySelector('[data-part="pay"]');
  pay.hidden = !payShown;
  pay.classList.toggle('off', !cur.ch.payOn);
  setHtml(pay, payStep(rows, payShown));
}

// Only the report follows typing elsewhere, and only until the tutor types in it.
function redrawReport() {
  if (cur.ch.report !== null && !cur.model.group) return;
  const { rows } = chainRows(S.db, cur.model, cur.ch);
  const area = cur.box.querySelector('textarea[name="report"]');
  if (area) area.value = shownReport(cur.model, cur.ch, rows, ctx());
}

function dialog() {
  const { model } = cur;
  const s = stu(S.db, model.records[0].studentId);
  const who = model.group ? `Группа «${model.group.name}»` : s.name;
  return html`<h2>Провести урок</h2>
    <p class="muted">${who} · ${dayWord(model.date, S.today)}, ${model.time}</p>
    <section class="step"><h3>Посещение</h3><div data-part="att"></div></section>
    ${coveredStep()}
    ${hwStep()}
    <section class="step" data-part="report"></section>
    ${nextStep()}
    <section class="step" data-part="pay" hidden></section>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="ch-done">Провести урок</button>
    </div>`;
}

const TEXT_FIELDS = ['topic', 'remark', 'words', 'hwText', 'due', 'nextDate', 'nextTime'];

function onInput(ev) {
  const el = ev.target;
  if (!cur || !el.name) return;
  if (el.name === 'report') {
    cur.ch.report = el.value;
    return;
  }
  if (el.name === 'tplName') {
    cur.tplName = el.value;
    return;
  }
  if (!TEXT_FIELDS.includes(el.name)) return;
  // a cleared date field keeps the last date: homework always has a deadline
  if (el.type === 'date' && !el.value) return;
  cur.ch[el.name] = el.value;
  redrawReport();
}

// preset: what was said of the lesson before ({status, topic, grade, remark, hw}), filled in for
// the tutor to check; nothing is written until the chain is confirmed.
export function conductModal(lessonId, preset) {
  const lesson = S.db.lessons.find((l) => l.id === lessonId);
  if (!lesson || !stu(S.db, lesson.studentId)) return;
  const model = chainOpen(S.db, lesson, S.today, bot);
  if (preset) presetChoices(model.choices, lesson.id, preset);
  cur = { model, ch: model.choices, files: [], busy: false, box: null, tplName: null, tplId: '' };
  modal(dialog(), (box) => {
    cur.box = box;
    box.classList.add('chain');
    box.addEventListener('input', onInput);
    redraw();
  }, { wide: true });
  if (preset) toast('Проверьте и нажмите «Провести урок»');
}

provideConduct(conductModal);

onClick('ch-att', (el) => {
  cur.ch.att[el.dataset.id] = el.dataset.choice;
  redraw();
});

onClick('ch-grade', (el) => {
  cur.ch.grade = el.dataset.choice;
  for (const b of el.parentElement.children) b.setAttribute('aria-pressed', b === el ? 'true' : 'false');
  redrawReport();
});

onClick('ch-prev', (el) => {
  cur.ch.topic = cur.model.prevTopic;
  cur.box.querySelector('input[name="topic"]').value = cur.ch.topic;
  el.remove();
  redrawReport();
});

onChange('ch-tick', (el) => {
  cur.ch[el.name] = el.checked;
  el.closest('.step').classList.toggle('off', !el.checked);
  if (el.name === 'repOn' || el.name === 'payOn' || el.name === 'hwOn') redraw();
});

// ---- templates: saved at once ----

function redrawTemplates() {
  setHtml(cur.box.querySelector('[data-part="tpl"]'), tplRow());
}

onChange('ch-tpl', (el) => {
  const t = S.db.templates.find((x) => x.id === el.value);
  cur.tplId = t ? t.id : '';
  if (t) {
    const { ch, box } = cur;
    if (t.topic) ch.topic = t.topic;
    ch.remark = t.remark;
    box.querySelector('[name="topic"]').value = ch.topic;
    box.querySelector('[name="remark"]').value = ch.remark;
    if (t.hw) {
      ch.hwText = t.hw;
      ch.hwOn = true;
      box.querySelector('[name="hwText"]').value = t.hw;
      box.querySelector('[name="hwOn"]').checked = true;
      box.querySelector('[data-part="hw"]').classList.remove('off');
    }
  }
  redrawTemplates();
  redraw();
});

onClick('ch-tpl-del', () => {
  const id = cur.tplId;
  cur.tplId = '';
  change((db) => deleteTemplate(db, id), { ok: (msg) => msg });
  redrawTemplates();
});

onClick('ch-tpl-open', () => {
  cur.tplName = cur.ch.topic.trim().slice(0, 80);
  redrawTemplates();
  const input = cur.box.querySelector('[name="tplName"]');
  if (input) input.focus();
});

onClick('ch-tpl-save', () => {
  const { ch } = cur;
  const fields = { name: cur.tplName, topic: ch.topic, remark: ch.remark, hw: ch.hwText };
  const refused = templateError(fields);
  if (refused) {
    toast(refused);
    return;
  }
  change((db) => saveTemplate(db, fields, env()), { ok: (r) => r.message });
  cur.tplName = null;
  redrawTemplates();
});

// ---- homework files ----

onClick('ch-file-pick', (el) => pickFiles(el));
onChange('ch-file-files', (el) => {
  if (takeFiles(el, cur.files)) setHtml(cur.box.querySelector('[data-part="files"]'), attachField('ch-file', cur.files));
});
onClick('ch-file-drop', (el) => {
  cur.files.splice(Number(el.dataset.i), 1);
  setHtml(cur.box.querySelector('[data-part="files"]'), attachField('ch-file', cur.files));
});

// ---- the final button ----

onClick('ch-done', async (btn) => {
  if (!cur || cur.busy) return;
  const mine = cur;
  mine.busy = true;
  btn.disabled = true;
  const { model, ch } = mine;
  try {
    let stored = [];
    if (ch.hwOn && mine.files.length) {
      const { rows } = chainRows(S.db, model, ch);
      const first = (rows.find((r) => r.att === 'done') || rows[0]).s;
      stored = await storeFiles(first.name, mine.files, (name, why) => toast(`«${name}» не сохранился: ${why}`));
    }
    // the journal may have changed meanwhile (sync, another dialog): the records are found again
    const out = change((db) => {
      model.records = model.records.map((r) => db.lessons.find((l) => l.id === r.id)).filter(Boolean);
      if (!model.records.length) throw new Error('урок удалён, пока был открыт диалог');
      return chainApply(db, model, ch, stored, ctx(), env());
    }, { ok: (r) => r.message });
    if (!out) {
      mine.busy = false;
      btn.disabled = false;
      return;
    }
    cur = null;
    closeModal();
    if (out.manual.length) setTimeout(() => shareTextModal(out.manual), SHARE_AFTER_MS);
  } catch (e) {
    mine.busy = false;
    btn.disabled = false;
    throw e;
  }
});

