// The student's page: /s/<name>#<key>. The name says which page, the key (never sent to the
// server) opens its content; answers go back sealed to the tutor.

import { html } from '../core/text/html.js';
import { keyFromFragment } from '../core/links/page-key.js';
import { draw, listen } from './dom.js';
import { loadPage, BROKEN } from './net.js';
import { showTest, showHomework } from './link-views.js';
import { showCabinet } from './cabinet-view.js';

const NAME = /^[A-Za-z0-9]{6,40}$/;

function problem(root, text) {
  document.title = 'Урокодел';
  draw(root, html`<main class="stack"><section class="card problem"><p>${text}</p></section></main>`);
}

async function start() {
  const root = document.getElementById('page');
  listen(root);
  const id = decodeURIComponent(location.pathname.split('/').pop() || '');
  const key = keyFromFragment(location.hash);
  if (!NAME.test(id) || !key) {
    problem(root, BROKEN);
    return;
  }
  draw(root, html`<main class="stack"><p class="muted center">Открываем…</p></main>`);
  let got;
  try {
    got = await loadPage(id, key);
  } catch (e) {
    problem(root, e.message);
    return;
  }
  const tab = new URL(location.href).searchParams.get('tab') || '';
  if (got.kind === 'test') showTest(root, id, got.pub, got.content);
  else if (got.kind === 'hw') showHomework(root, id, got.pub, got.content);
  else if (got.kind === 'cab') showCabinet(root, id, got.pub, got.content, tab);
  else problem(root, 'Эта страница пока не открывается здесь — попросите новую ссылку');
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
else start();
