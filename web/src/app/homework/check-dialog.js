// "Проверка": the task, the answer key compared with the student's answer, the answer's files and
// photos, the grade and the comment.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { fmtDate } from '../../core/time/dates.js';
import { HW_GRADES, checkHomework, returnHomework, audioType, answerVia } from '../../core/teaching/homework.js';
import { keyCheck, keyMistakeLines, keyComment } from '../../core/teaching/answerkeys.js';
import { onClick } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { setHtml } from '../shell/dom.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { nat, errText } from '../shell/nat.js';
import { fileChips, openMaterial, readMaterial } from '../materials/material-files.js';
import { openCloudFile } from '../links/blobs.js';

const GRADES = [...HW_GRADES, ''];

let cur = null; // {id, grade, box, result}

const hwNow = () => S.db.homework.find((h) => h.id === cur.id);

function keyResult(result) {
  if (!result) return '';
  const lines = keyMistakeLines(result);
  return html`<div class="key-result">
    <div class="row"><b>По ключу: ${result.right} из ${result.n}</b>
      <button type="button" class="btn sm" data-act="chk-put">Поставить ${result.grade}</button></div>
    ${lines.length ? html`<div>Ошибки:</div><ul class="key-lines">${lines.map((l) => html`<li>${l}</li>`)}</ul>` : html`<div class="ok-text">Всё верно ✓</div>`}
  </div>`;
}

function keyBlock(h) {
  if (!h.key) return '';
  const byAnswer = h.answer && h.answer.text ? keyCheck(h.key, h.answer.text) : null;
  cur.result = byAnswer;
  return html`<details class="fold"><summary>Ответы для вас</summary><pre class="key-text">${h.key}</pre></details>
    ${byAnswer ? keyResult(byAnswer) : html`<label class="field"><span>Сверить с ключом <span class="hint">— вставьте ответ ученика</span></span>
      <textarea class="input" name="keyAnswer" rows="2"></textarea></label>
      <div class="row"><button type="button" class="btn sm" data-act="chk-compare">Сверить</button></div>`}
    <div data-part="key"></div>`;
}

function answerFile(f) {
  if (audioType(f.name)) {
    return html`<span class="audio-slot"><button type="button" class="file-chip" data-act="chk-play" data-rel="${f.rel || ''}" data-name="${f.name}">▶ Прослушать</button> <span class="hint">${f.name}</span></span>`;
  }
  return fileChips([f]);
}

function answerBlock(h) {
  const a = h.answer;
  if (!a) return '';
  const photos = Array.isArray(a.photos) ? a.photos : [];
  const files = Array.isArray(a.files) ? a.files : [];
  return html`<section class="answer">
    <h3>Ответ ученика · ${fmtDate(a.at)} · ${answerVia(a)}</h3>
    ${a.text ? html`<div class="answer-text">${a.text}</div>` : ''}
    ${files.length ? html`<div class="row">${files.map(answerFile)}</div>` : ''}
    ${photos.length ? html`<div class="row thumbs">${photos.map((rel) => html`<button type="button" class="thumb" data-act="chk-photo" data-rel="${rel}" aria-label="Открыть фото"></button>`)}</div>` : ''}
  </section>`;
}

export function checkModal(id) {
  const h = S.db.homework.find((x) => x.id === id);
  if (!h) return;
  const s = stu(S.db, h.studentId);
  cur = { id, grade: h.grade || '', box: null, result: null };
  modal(html`<h2>Проверка</h2>
    <p class="muted">${s ? s.name : 'Ученик удалён'} · срок ${fmtDate(h.due)}</p>
    <div class="task">${h.title}</div>
    ${h.files && h.files.length ? html`<div class="row">${fileChips(h.files)}</div>` : ''}
    ${keyBlock(h)}
    ${answerBlock(h)}
    <div class="field"><span>Оценка</span>
      <div class="segmented" role="group" aria-label="Оценка">${GRADES.map((g) => html`
        <button type="button" data-act="chk-grade" data-choice="${g}" aria-pressed="${cur.grade === g ? 'true' : 'false'}">${g || 'без оценки'}</button>`)}
      </div>
    </div>
    <label class="field"><span>Комментарий</span><textarea class="input" name="comment" rows="3" placeholder="Что получилось, что повторить">${h.comment}</textarea></label>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="chk-return">Вернуть на доработку</button>
      <button type="button" class="btn primary" data-act="chk-done">Проверено</button>
    </div>`, (box) => {
    cur.box = box;
    loadPhotos(box);
  }, { wide: true });
}

function b64Blob(b64, type) {
  const bin = atob(b64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return new Blob([bytes], { type });
}

// Photos are read through the host as pictures; one that is not here says so and stays disabled.
function loadPhotos(box) {
  for (const btn of box.querySelectorAll('.thumb')) {
    readMaterial(btn.dataset.rel).then((b64) => {
      const img = document.createElement('img');
      img.alt = '';
      img.src = URL.createObjectURL(b64Blob(b64, 'image/jpeg'));
      btn.append(img);
    }, () => {
      btn.disabled = true;
      btn.textContent = 'фото на другом устройстве';
    });
  }
}

function setGrade(g) {
  cur.grade = g;
  for (const b of cur.box.querySelectorAll('[data-act="chk-grade"]')) b.setAttribute('aria-pressed', b.dataset.choice === g ? 'true' : 'false');
}

onClick('chk-grade', (el) => setGrade(el.dataset.choice));

onClick('chk-compare', () => {
  const h = hwNow();
  const answer = cur.box.querySelector('[name="keyAnswer"]').value;
  const result = keyCheck(h.key, answer);
  if (!result) {
    toast('В ключе нет ответов');
    return;
  }
  cur.result = result;
  setHtml(cur.box.querySelector('[data-part="key"]'), keyResult(result));
});

onClick('chk-put', () => {
  if (!cur.result) return;
  setGrade(cur.result.grade);
  const comment = cur.box.querySelector('[name="comment"]');
  if (!comment.value.trim()) comment.value = keyComment(cur.result);
});

// A file that is not on this device (another device attached it) opens from its cloud copy,
// when it has one.
onClick('file-open', async (el) => {
  const { rel, blob, key, name } = el.dataset;
  if (rel) {
    try {
      await nat('nativeOpenMaterial', rel);
      return;
    } catch (e) {
      if (!blob) {
        toast(errText(e));
        return;
      }
    }
  }
  if (blob) openCloudFile(name, blob, key);
  else toast('Файл на другом устройстве');
});

onClick('chk-photo', (el) => openMaterial(el.dataset.rel));

onClick('chk-play', async (el) => {
  const type = audioType(el.dataset.name);
  try {
    if (!el.dataset.rel) throw new Error('нет файла');
    const b64 = await readMaterial(el.dataset.rel);
    const audio = document.createElement('audio');
    audio.controls = true;
    audio.src = URL.createObjectURL(b64Blob(b64, type));
    el.replaceWith(audio);
    await audio.play().catch(() => {});
  } catch {
    toast('Запись на другом устройстве или не открылась');
  }
});

onClick('chk-done', () => {
  const { id, grade } = cur;
  const comment = cur.box.querySelector('[name="comment"]').value;
  closeModal();
  change((db) => {
    const h = db.homework.find((x) => x.id === id);
    if (h) checkHomework(h, { grade, comment }, Date.now());
  }, { ok: 'Задание проверено' });
});

onClick('chk-return', () => {
  const { id } = cur;
  const comment = cur.box.querySelector('[name="comment"]').value.trim();
  closeModal();
  change((db) => {
    const h = db.homework.find((x) => x.id === id);
    if (!h) return;
    h.comment = comment;
    returnHomework(h, S.today);
  }, { ok: 'Вернули на доработку, новый срок через 2 дня' });
});
