// The answer to a homework task: text, photos and files, kept on the page until sent; a refusal
// (an 11th photo, a file that is not a picture, a failed send) is told in place and loses nothing.

import { html } from '../core/text/html.js';
import { draw, onAct, onPick } from './dom.js';
import { scaledPhoto, answerParts, MAX_PHOTOS, MAX_FILES } from './answer-files.js';

const forms = new Map(); // id → {text, photos: [{blob, url, name}], files: [File], note, busy, sent, send}

// send(message parts {text, photos, files}) → a promise; it throws with the text to show.
export function answerForm(id, send) {
  if (!forms.has(id)) forms.set(id, { text: '', photos: [], files: [], note: '', busy: false, sent: false, send });
  forms.get(id).send = send;
  return html`<div class="answer-form" data-form="${id}">${inner(forms.get(id))}</div>`;
}

function inner(f) {
  if (f.sent) {
    return html`<p class="done">✓ Ответ отправлен. Репетитор увидит его в журнале.</p>
      <button type="button" class="btn" data-act="ans-again">Отправить ещё один ответ</button>`;
  }
  return html`<label class="field"><span>Ваш ответ</span>
      <textarea name="text" rows="5" maxlength="20000" placeholder="Напишите ответ или приложите фото">${f.text}</textarea></label>
    <div class="thumbs">${f.photos.map((p, i) => html`<span class="thumb"><img alt="Фото ${i + 1}" data-photo="${i}">
      <button type="button" class="x" data-act="ans-drop-photo" data-i="${i}" aria-label="Убрать фото">×</button></span>`)}</div>
    ${f.files.length ? html`<ul class="picked">${f.files.map((x, i) => html`<li><span>📎 ${x.name}</span>
      <button type="button" class="x" data-act="ans-drop-file" data-i="${i}" aria-label="Убрать файл">×</button></li>`)}</ul>` : ''}
    <div class="row">
      <button type="button" class="btn" data-act="ans-pick" data-what="photos">📷 Фото (${f.photos.length}/${MAX_PHOTOS})</button>
      <input type="file" accept="image/*" multiple hidden data-pick="ans-photos">
      <button type="button" class="btn" data-act="ans-pick" data-what="files">📎 Файл (${f.files.length}/${MAX_FILES})</button>
      <input type="file" multiple hidden data-pick="ans-files">
    </div>
    ${f.note ? html`<p class="note" role="alert">${f.note}</p>` : ''}
    <button type="button" class="btn primary wide" data-act="ans-send"${f.busy ? html` disabled` : ''}>${f.busy ? 'Отправляем…' : 'Отправить ответ'}</button>`;
}

const boxOf = (el) => el.closest('[data-form]');
const formOf = (el) => forms.get(boxOf(el).dataset.form);

function keepText(box, f) {
  const area = box.querySelector('textarea[name="text"]');
  if (area) f.text = area.value;
}

// keep: the field's text is the form's (false once it went away with a sent answer).
function redraw(box, f, keep = true) {
  if (keep) keepText(box, f);
  draw(box, inner(f));
  for (const img of box.querySelectorAll('img[data-photo]')) img.src = f.photos[Number(img.dataset.photo)].url;
}

onAct('ans-pick', (el) => {
  const input = el.parentElement.querySelector(`input[data-pick="ans-${el.dataset.what}"]`);
  if (input) input.click();
});

onPick('ans-photos', async (input) => {
  const box = boxOf(input);
  const f = formOf(input);
  const picked = [...input.files];
  input.value = '';
  f.note = '';
  for (const file of picked) {
    if (f.photos.length >= MAX_PHOTOS) {
      f.note = `Можно приложить не больше ${MAX_PHOTOS} фото`;
      break;
    }
    try {
      const blob = await scaledPhoto(file);
      f.photos.push({ blob, url: URL.createObjectURL(blob), name: file.name });
    } catch (e) {
      f.note = e.message;
    }
  }
  redraw(box, f);
});

onPick('ans-files', (input) => {
  const box = boxOf(input);
  const f = formOf(input);
  const picked = [...input.files];
  input.value = '';
  f.note = '';
  for (const file of picked) {
    if (f.files.length >= MAX_FILES) {
      f.note = `Можно приложить не больше ${MAX_FILES} файлов`;
      break;
    }
    f.files.push(file);
  }
  redraw(box, f);
});

onAct('ans-drop-photo', (el) => {
  const f = formOf(el);
  const [gone] = f.photos.splice(Number(el.dataset.i), 1);
  if (gone) URL.revokeObjectURL(gone.url);
  redraw(boxOf(el), f);
});

onAct('ans-drop-file', (el) => {
  const f = formOf(el);
  f.files.splice(Number(el.dataset.i), 1);
  redraw(boxOf(el), f);
});

onAct('ans-again', (el) => {
  const f = formOf(el);
  f.sent = false;
  redraw(boxOf(el), f);
});

onAct('ans-send', async (el) => {
  const box = boxOf(el);
  const f = formOf(el);
  if (f.busy) return;
  keepText(box, f);
  if (!f.text.trim() && !f.photos.length && !f.files.length) {
    f.note = 'Напишите ответ или приложите фото или файл';
    redraw(box, f);
    return;
  }
  f.busy = true;
  f.note = '';
  redraw(box, f);
  let sent = false;
  try {
    await f.send({ text: f.text, ...(await answerParts(f.photos, f.files)) });
    for (const p of f.photos) URL.revokeObjectURL(p.url);
    Object.assign(f, { text: '', photos: [], files: [], sent: true });
    sent = true;
  } catch (e) {
    f.note = e.message;
  } finally {
    f.busy = false;
  }
  if (box.isConnected) redraw(box, f, !sent);
});
