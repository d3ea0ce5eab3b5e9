import { test } from 'node:test';
import assert from 'node:assert/strict';
import { html, markupText, isMarkup } from '../../src/core/text/html.js';

test('inserted text never becomes markup', () => {
  const cases = [
    ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
    ['"><img src=x onerror=alert(1)>', '&quot;&gt;&lt;img src=x onerror=alert(1)&gt;'],
    ["' onmouseover='x", '&#39; onmouseover=&#39;x'],
    ['`${x}`', '&#96;${x}&#96;'],
    ['&amp;', '&amp;amp;'],
    ['Маша «Иванова» 🙂', 'Маша «Иванова» 🙂'],
  ];
  for (const [value, want] of cases) {
    assert.equal(markupText(html`<p title="${value}">${value}</p>`), `<p title="${want}">${want}</p>`, value);
  }
});

test('values: markup passes, lists join, nothing-values vanish, numbers print', () => {
  const inner = html`<b>${'<i>'}</b>`;
  assert.equal(markupText(html`<div>${inner}</div>`), '<div><b>&lt;i&gt;</b></div>');
  assert.equal(markupText(html`<ul>${['<a>', html`<li>x</li>`, null]}</ul>`), '<ul>&lt;a&gt;<li>x</li></ul>');
  assert.equal(markupText(html`${null}${undefined}${false}${true}|${0}|${-1.5}`), '|0|-1.5');
  // a plain object pretending to be markup is text
  assert.equal(markupText(html`${{ text: '<b>', toString: () => '<b>' }}`), '&lt;b&gt;');
});

test('an address in href or src must be a web address', () => {
  const cases = [
    ['https://example.com/a?b=1&c=2', 'https://example.com/a?b=1&amp;c=2'],
    ['  http://x.ru/  ', 'http://x.ru/'],
    ['javascript:alert(1)', ''],
    ['JaVaScRiPt:alert(1)', ''],
    ['data:text/html,<script>', ''],
    ['https://x.ru/" onclick="alert(1)', ''],
    ['//evil.example/', ''],
    [null, ''],
  ];
  for (const [url, want] of cases) {
    assert.equal(markupText(html`<a href="${url}">x</a>`), `<a href="${want}">x</a>`, String(url));
    assert.equal(markupText(html`<img src='${url}'>`), `<img src='${want}'>`, String(url));
  }
  // the same value elsewhere is only escaped
  assert.equal(markupText(html`<span data-url="${'javascript:x'}"></span>`), '<span data-url="javascript:x"></span>');
});

test('a value in an unquoted or event attribute is a mistake in the page and is refused', () => {
  assert.throws(() => html`<div class=${'a onclick=alert(1)'}></div>`, TypeError);
  assert.throws(() => html`<div onclick="${'x'}"></div>`, TypeError);
  assert.throws(() => html`<div onmouseover=${'x'}></div>`, TypeError);
});

test('only markup made by html`…` is drawn', () => {
  assert.ok(isMarkup(html`<p></p>`));
  assert.throws(() => markupText('<img src=x onerror=alert(1)>'), TypeError);
  assert.throws(() => markupText({ text: '<b>' }), TypeError);
});
