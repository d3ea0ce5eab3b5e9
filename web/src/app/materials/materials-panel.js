// The "Материалы" panel of a student: links and files, the files kept by the host in the student's
// folder.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { stu } from '../../core/document/lookups.js';
import { firstName } from '../../core/text/words.js';
import { kindLabel, newLink, newFileMaterial, MATERIAL_BYTES } from '../../core/teaching/materials.js';
import { studentCabinet } from '../../core/links/cabinet.js';
import { onClick, onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';
import { env } from '../shell/clock.js';
import { nat, errText } from '../shell/nat.js';
import { modal, closeModal } from '../shell/modal.js';
import { toast } from '../shell/toast.js';
import { copyText } from '../ui/copy.js';
import { value } from '../ui/form.js';
import { readB64, openMaterial, canAttach } from './material-files.js';

function row(s, m) {
  const link = m.kind === 'link';
  return html`<li class="mat-row">
    <span class="tag">${kindLabel(m)}</span>
    <div class="mat-main"><div class="mat-title">${m.title}</div>${link ? html`<div class="hint mat-url">${m.url}</div>` : ''}</div>
    <div class="row">
      <button type="button" class="btn sm" data-act="mat-open" data-sid="${s.id}" data-id="${m.id}">Открыть</button>
      ${link ? html`<button type="button" class="btn sm" data-act="mat-copy" data-sid="${s.id}" data-id="${m.id}">Копировать</button>` : ''}
      ${studentCabinet(S.db, s.id) ? html`<button type="button" class="btn sm" data-act="mat-cab" data-sid="${s.id}" data-id="${m.id}" aria-pressed="${m.hide ? 'false' : 'true'}">${m.hide ? 'Скрыт от ученика' : 'Виден в кабинете'}</button>` : ''}
      <button type="button" class="btn sm ghost" data-act="mat-delete" data-sid="${s.id}" data-id="${m.id}" data-two="Точно?">Удалить</button>
    </div>
  </li>`;
}

export function materialsPanel(s) {
  const list = s.materials || [];
  const host = canAttach();
  return html`<section class="panel materials">
    <div class="panel-head"><h2>Материалы</h2>
      <div class="row">
        ${host ? html`<button type="button" class="btn sm" data-act="mat-pick">+ Файл</button>
          <input type="file" multiple hidden data-change="mat-files" data-sid="${s.id}">` : ''}
        <button type="button" class="btn sm" data-act="mat-link" data-sid="${s.id}">+ Ссылка</button>
      </div>
    </div>
    ${list.length ? html`<ul class="mat-list">${list.map((m) => row(s, m))}</ul>`
      : html`<p class="hint">Учебники, рабочие тетради, аудио и полезные ссылки для этого ученика${host ? '. Файлы хранятся в папке «Документы › Урокодел › Материалы».' : ''}</p>`}
    ${list.some((m) => m.kind === 'file') ? html`<button type="button" class="link-btn" data-act="mat-folder" data-sid="${s.id}">Открыть папку ученика</button>` : ''}
  </section>`;
}

const found = (el) => {
  const s = stu(S.db, el.dataset.sid);
  const m = s && (s.materials || []).find((x) => x.id === el.dataset.id);
  return { s, m };
};

onClick('mat-open', (el) => {
  const { m } = found(el);
  if (!m) return;
  if (m.kind === 'link') nat('nativeOpen', m.url).catch(() => toast('Не получилось открыть ссылку'));
  else openMaterial(m.rel);
});

// Shown in the cabinet's "Библиотека" unless hidden.
onClick('mat-cab', (el) => {
  const { s, m } = found(el);
  if (!m) return;
  const hide = !m.hide;
  const sid = s.id;
  change((db) => {
    const x = stu(db, sid);
    const y = x && (x.materials || []).find((k) => k.id === m.id);
    if (!y) return;
    if (hide) y.hide = true;
    else delete y.hide;
  }, { ok: hide ? 'Ученик больше не видит этот материал в кабинете' : 'Материал виден в кабинете — вкладка «Библиотека»' });
});

onClick('mat-copy', (el) => {
  const { m } = found(el);
  if (m) copyText(m.url);
});

onClick('mat-delete', async (el) => {
  const { s, m } = found(el);
  if (!m) return;
  if (m.kind === 'file') await nat('nativeDeleteMaterial', m.rel).catch(() => {});
  const sid = s.id;
  change((db) => {
    const x = stu(db, sid);
    if (x) x.materials = x.materials.filter((y) => y.id !== m.id);
  }, { ok: 'Удалено' });
});

onClick('mat-folder', (el) => {
  const s = stu(S.db, el.dataset.sid);
  if (s) nat('nativeOpenMaterialsFolder', s.name).catch((e) => toast(errText(e)));
});

onClick('mat-pick', (el) => el.parentElement.querySelector('input[type=file]').click());

onChange('mat-files', async (el) => {
  const s = stu(S.db, el.dataset.sid);
  const files = [...el.files];
  el.value = '';
  if (!s || !files.length) return;
  const big = files.find((f) => f.size > MATERIAL_BYTES);
  if (big) {
    toast(`Файл «${big.name}» больше 50 МБ. Положите его в папку ученика вручную.`);
    return;
  }
  const added = [];
  for (const f of files) {
    try {
      const rel = await nat('nativeSaveMaterial', s.name, f.name, await readB64(f));
      added.push(newFileMaterial(f.name, rel, f.size, env()));
    } catch {
      toast(`Не удалось сохранить «${f.name}»`);
    }
  }
  if (!added.length) return;
  const sid = s.id;
  change((db) => {
    const x = stu(db, sid);
    if (!Array.isArray(x.materials)) x.materials = [];
    x.materials.push(...added);
  }, { ok: added.length === 1 ? 'Файл добавлен' : `Добавлено файлов: ${added.length}` });
});

onClick('mat-link', (el) => {
  const s = stu(S.db, el.dataset.sid);
  if (!s) return;
  modal(html`<h2>Ссылка для ${firstName(s.name)}</h2>
    <label class="field"><span>Адрес</span><input class="input" name="url" placeholder="https://"></label>
    <label class="field"><span>Название</span><input class="input" name="title"></label>
    <div class="dialog-acts">
      <button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="mat-link-save" data-sid="${s.id}">Добавить</button>
    </div>`);
});

onClick('mat-link-save', (el) => {
  const box = el.closest('.dialog');
  const out = newLink(value(box, 'url'), value(box, 'title'), env());
  if (out.error) {
    toast(out.error);
    return;
  }
  const sid = el.dataset.sid;
  closeModal();
  change((db) => {
    const x = stu(db, sid);
    if (!Array.isArray(x.materials)) x.materials = [];
    x.materials.push(out.material);
  }, { ok: 'Ссылка добавлена' });
});
