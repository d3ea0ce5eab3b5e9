// One-off links: a test for a chosen student, a homework task with room for the answer. Each is
// sealed under a key of its own, made on the server, kept as a share and offered as a text.

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { active, stu } from '../../core/document/lookups.js';
import { sealSecret } from '../../core/sync/seal.js';
import { toB64url } from '../../core/links/page-key.js';
import { testLinkContent } from '../../core/links/test-link.js';
import { hwLinkContent, pendingFiles } from '../../core/links/hw-link.js';
import { linkAddress, testLinkText, hwLinkText } from '../../core/links/link-texts.js';
import { change, flushSave } from '../shell/persist.js';
import { errText } from '../shell/nat.js';
import { modal } from '../shell/modal.js';
import { onClick } from '../shell/acts.js';
import { toast } from '../shell/toast.js';
import { option, value } from '../ui/form.js';
import { api } from '../cloud/cloud-api.js';
import { cloud } from '../cloud/cloud-state.js';
import { cloudSoon } from '../cloud/sync-cycle.js';
import { serverBase, random, linkReady } from './link-base.js';
import { uploadHomeworkFiles } from './blobs.js';
import { shareModal } from './share-dialog.js';

const LINK_ID = /^[A-Za-z0-9]{6,20}$/;
const SYNC_SOON_MS = 2000;
const DAYS = { test: 30, hw: 60 };

// Makes the link on the server and keeps its share; gives the share.
export async function newLink(kind, content, extra) {
  const key = random(32);
  const body = { kind, data: sealSecret(content, key, random) };
  if (DAYS[kind]) body.days = DAYS[kind];
  const { json } = await api('POST', '/v1/links', body);
  if (!LINK_ID.test(String(json.id))) throw new Error('сервер не дал имени ссылки');
  const share = { id: String(json.id), kind, ref: '', studentId: '', key: toB64url(key), created: S.today, order: [], ...extra };
  change((db) => {
    db.shares.push(share);
  });
  // the save would ask for a cycle in five seconds; the page should be on the server sooner
  flushSave();
  cloudSoon(SYNC_SOON_MS);
  return share;
}

export async function testLink(testId, sid) {
  const t = S.db.tests.find((x) => x.id === testId);
  const s = stu(S.db, sid);
  if (!t || !s) return;
  const { content, order } = testLinkContent(t, s, random);
  const base = await serverBase();
  const share = await newLink('test', content, { ref: t.id, studentId: s.id, order });
  shareModal({ title: `Ссылка на тест: ${s.name}`, text: testLinkText(s, linkAddress(base, share)), phone: s.phone });
}

// The task's files go to the cloud first; a file that fails stops the link.
export async function hwLink(hid) {
  const base = await serverBase();
  const up = await uploadHomeworkFiles(hid);
  if (up.error) {
    toast('Файл задания не загрузился: ' + up.error);
    return;
  }
  const h = S.db.homework.find((x) => x.id === hid);
  const s = h && stu(S.db, h.studentId);
  if (!s) return;
  const share = await newLink('hw', hwLinkContent(h, s), { ref: h.id, studentId: s.id });
  shareModal({ title: `Ссылка на задание: ${s.name}`, text: hwLinkText(s, linkAddress(base, share)), phone: s.phone });
}

// A press that makes a link: busy meanwhile, a failure toasted.
export async function making(btn, work) {
  if (btn.disabled) return;
  btn.disabled = true;
  try {
    await work();
  } catch (e) {
    toast(errText(e));
  } finally {
    if (btn.isConnected) btn.disabled = false;
  }
}

export function testLinkModal(testId) {
  const t = S.db.tests.find((x) => x.id === testId);
  if (!t || !linkReady()) return;
  const students = active(S.db);
  if (!students.length) {
    toast('Сначала добавьте ученика');
    return;
  }
  const chosen = students.some((s) => s.id === S.openStudent) ? S.openStudent : students[0].id;
  modal(html`<h2>Ссылка на тест</h2>
    <p class="muted">«${t.title}» — ученик откроет тест на телефоне, ответы придут в журнал сами.</p>
    <label class="field"><span>Кому</span><select class="input" name="sid">${students.map((s) => option(s.id, s.name, chosen))}</select></label>
    <div class="dialog-acts"><button type="button" class="btn" data-act="close">Отмена</button>
      <button type="button" class="btn primary" data-act="link-test-go" data-id="${t.id}">Сделать ссылку</button></div>`);
}

onClick('link-test', (el) => testLinkModal(el.dataset.id));
onClick('link-test-go', (btn) => making(btn, async () => {
  const sid = value(btn.closest('.dialog'), 'sid');
  await testLink(btn.dataset.id, sid);
}));
onClick('link-hw', (btn) => {
  if (linkReady()) making(btn, () => hwLink(btn.dataset.id));
});

const GIVEN_SYNC_MS = 1000;

// After a homework is given: with "Выдать и дать ссылку" its link; else, with the link on, its
// files go to the cloud at once and a cycle follows, so the cabinet shows them.
export function hwGiven(hid, link) {
  if (link) {
    if (linkReady()) hwLink(hid).catch((e) => toast(errText(e)));
    return;
  }
  const h = S.db.homework.find((x) => x.id === hid);
  if (!cloud.on || !h || !pendingFiles(h.files).length) return;
  uploadHomeworkFiles(hid).then((up) => {
    if (up.error) toast('Файл задания не загрузился: ' + up.error);
    flushSave();
    cloudSoon(GIVEN_SYNC_MS);
  });
}
