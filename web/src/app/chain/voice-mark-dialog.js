// "Отметить урок голосом": a phrase said into the field through the system's dictation (or typed)
// → who, which lesson and what was said, then the conduct chain filled in with it.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { dayWord } from '../../core/time/dates.js';
import { parseMark } from '../../core/phrases/mark.js';
import { modal, closeModal } from '../shell/modal.js';
import { setHtml } from '../shell/dom.js';
import { onClick } from '../shell/acts.js';
import { clockNow } from '../shell/tutor-time.js';
import { field, value } from '../ui/form.js';
import { openConduct } from '../lessons/conduct-hook.js';
import { lessonModal, setStatus } from '../lessons/lesson-dialog.js';

const SAID = { done: 'был(а)', missed: 'пропуск', noshow: 'неявка' };

const row = (label, text) => html`<div class="kv"><dt>${label}</dt><dd>${text}</dd></div>`;

function understood(m) {
  const lesson = m.lesson ? `${dayWord(m.lesson.date, clockNow().date)}, ${m.lesson.time}` : m.student ? 'неотмеченного урока нет' : '—';
  return html`<dl class="kv-list">
    ${row('Ученик', m.student ? m.student.name : 'не понял, кто — назовите имя')}
    ${row('Урок', lesson)}
    ${m.status ? row('Посещение', SAID[m.status]) : ''}
    ${m.topic ? row('Тема', m.topic) : ''}
    ${m.grade ? row('Оценка', m.grade) : ''}
    ${m.hw ? row('Задание', m.hw) : ''}
    ${m.remark ? row('Комментарий', m.remark) : ''}
  </dl>`;
}

export function voiceMarkModal() {
  modal(html`<h2>Отметить урок голосом</h2>
    <p>Скажите, например: «Маша была, тема дроби, оценка пять, задание номера 5 и 6» или «Петя не пришёл, заболел».</p>
    <p class="hint">Нажмите на поле ниже и включите голосовой ввод системы, если он настроен. Или просто напишите фразу.</p>
    <label class="field"><span>Фраза</span><textarea class="input" name="phrase" rows="3"></textarea></label>
    <div class="voice-parse" aria-live="polite"></div>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="voice-next" disabled>Дальше</button></div>`, (box) => {
    const follow = () => {
      const m = parseMark(S.db, value(box, 'phrase'), clockNow());
      setHtml(box.querySelector('.voice-parse'), understood(m));
      box.querySelector('[data-act="voice-next"]').disabled = !(m.student && m.lesson);
    };
    field(box, 'phrase').addEventListener('input', follow);
    follow();
  });
}

onClick('voice-next', (el) => {
  const m = parseMark(S.db, value(el.closest('.dialog'), 'phrase'), clockNow());
  if (!m.student || !m.lesson) return;
  closeModal();
  // a group slot not yet marked goes through its own dialog, where every member is set
  if (m.lesson.gid && m.lesson.status !== 'done') {
    lessonModal(m.lesson.id);
    return;
  }
  const { status, topic, grade, remark, hw } = m;
  openConduct(m.lesson.id, (id) => setStatus(id, status || 'done'), { status, topic, grade, remark, hw });
});

onClick('voice-mark', voiceMarkModal);
