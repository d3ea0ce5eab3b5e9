// The PIN lock: set on «Данные», the journal locked from its first drawing after a reload, wrong
// PINs refused for a while even across a reload, the recovery code that removes the PIN, an open
// dialog that comes back after the lock as it was typed, and PIN records from elsewhere.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { settled, stopDisplay, waitUntil, toastText, journalFile, logText } from '../harness.js';
import { withProgram } from '../with-program.js';
import { saved, journal, setField, pressIn, dialogText } from './lessons-fixture.js';
import { looks } from './looks.js';

after(stopDisplay);

const ARGON = /^\$argon2id\$v=19\$m=65536,t=3,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}$/;
const toastIs = (page, text) => waitUntil(async () => (await toastText(page)) === text, `the message «${text}»`, 30000);
const locked = (page) => page.evaluate(() => Boolean(document.querySelector('.lock-cover')));
const lockError = (page) => page.$eval('.lock-cover .lock-error', (el) => el.textContent);
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// Types into the lock card's field and presses Enter; resolves once the check is over.
async function enter(page, text) {
  await page.focus('.lock-cover input');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => {
    const b = document.querySelector('.lock-cover .lock-go');
    return !b || !b.disabled;
  }, { timeout: 30000 });
}

// The state of the page under the lock: nothing of the journal drawn or reachable.
async function shut(page) {
  return page.evaluate(() => ({
    main: document.getElementById('main').innerHTML,
    appInert: document.getElementById('app').inert,
    names: /Аня Петрова|Борис Ким/.test(document.body.innerText),
  }));
}

// Presses the dialog's main button (a check that takes a moment) and waits until it is done.
async function pressAndWait(page, text) {
  await pressIn(page, text);
  await page.waitForFunction(() => ![...document.querySelectorAll('#modal-root button')].some((b) => b.textContent === 'Проверяем…'), { timeout: 30000 });
}

const fieldError = (page, name) => page.$eval(`#modal-root [name="${name}"]`, (el) => {
  const note = (el.closest('.field') || el.parentElement).querySelector('.field-error');
  return note ? note.textContent : '';
});

test('a PIN set on «Данные» locks the journal from its first drawing; wrong PINs are refused across a reload; the recovery code removes it', (t) => {
  return withProgram(journal(), { t }, async (ctx) => {
    let { page } = ctx;
    await page.click('.nav-item[data-to="data"]');
    const panel = () => page.$eval('.pin-panel', (el) => el.textContent.replace(/\s+/g, ' ').trim());
    assert.match(await panel(), /Закройте журнал от посторонних глаз.*Поставить ПИН-код.*ПИН закрывает окно журнала от посторонних, но не шифрует его: файл журнала, его копии и облачная папка читаются без ПИН-кода\./);
    await page.$eval('.pin-panel', (el) => el.scrollIntoView());
    await looks(page, 'pin-panel-off');

    await page.click('[data-act="pin-set"]');
    await settled(page);
    assert.match(await dialogText(page), /^Поставить ПИН-код ПИН закрывает журнал от посторонних, например если компьютером пользуется семья\. Файл журнала при этом не шифруется\./);
    const types = await page.$$eval('#modal-root input', (els) => els.map((el) => `${el.type} ${el.autocomplete} ${el.inputMode}`));
    assert.deepEqual(types, ['password off numeric', 'password off numeric']);
    assert.equal(await page.$('form'), null, 'no form a browser would offer to remember');
    for (const [pin, again, name, why] of [['12a4', '12a4', 'pin', 'ПИН — от 4 до 8 цифр'], ['123', '123', 'pin', 'ПИН — от 4 до 8 цифр'], ['0123', '0124', 'again', 'ПИН-коды не совпадают']]) {
      await setField(page, 'pin', pin);
      await setField(page, 'again', again);
      await pressAndWait(page, 'Дальше');
      assert.equal(await fieldError(page, name), why, pin);
    }
    await setField(page, 'again', '0123');
    await pressAndWait(page, 'Дальше');
    await page.waitForSelector('#modal-root .pin-code');
    assert.match(await dialogText(page), /^Запишите код восстановления Если забудете ПИН, журнал откроется только с этим кодом\. Запишите его на бумаге и храните отдельно от компьютера\./);
    const code = await page.$eval('.pin-code', (el) => el.textContent);
    assert.match(code, /^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$/);
    const on = () => page.$eval('#modal-root .btn.primary', (b) => b.disabled);
    assert.equal(await on(), true, '«Включить ПИН» waits for the check box');
    assert.equal((await saved(page, ctx.home)).security, undefined, 'nothing stored before «Включить ПИН»');
    await looks(page, 'pin-code');
    await page.click('#modal-root [name="wrote"]');
    assert.equal(await on(), false);
    await pressIn(page, 'Включить ПИН');
    await toastIs(page, 'ПИН-код включён');
    const stored = (await saved(page, ctx.home)).security;
    assert.match(stored.pinHash, ARGON);
    assert.match(stored.recoveryHash, ARGON);
    assert.notEqual(stored.pinHash.split('$')[4], stored.recoveryHash.split('$')[4], 'each with its own salt');
    assert.equal(stored.lockMin, 15);
    const file = readFileSync(journalFile(ctx.home), 'utf8');
    assert.ok(!file.includes(code.replace('-', '')) && !file.includes('"0123"'), 'neither the PIN nor the code in the file');
    assert.match(await panel(), /Журнал открывается только после ввода ПИН-кода\. Блокировать, если журналом не пользуются.*Заблокировать сейчас.*Сменить ПИН.*Отключить/);
    await looks(page, 'pin-panel-on');

    // the idle limit is kept
    await page.select('.pin-panel select', '5');
    await toastIs(page, 'Сохранено');
    assert.equal((await saved(page, ctx.home)).security.lockMin, 5);

    ({ page } = await ctx.restart());
    assert.equal(await locked(page), true, 'locked at start');
    assert.deepEqual(await shut(page), { main: '', appInert: true, names: false });
    assert.equal(await focused(page), 'lock-pin');
    assert.equal(await page.$eval('.lock-cover', (el) => el.textContent.replace(/\s+/g, ' ').trim()), 'Урокодел ПИН-код Открыть журнал Забыли ПИН?');
    assert.deepEqual(await page.$eval('#lock-pin', (el) => [el.type, el.inputMode, el.maxLength, el.autocomplete]), ['password', 'numeric', 8, 'off']);
    await looks(page, 'pin-lock');
    // no shortcut reaches the journal, Escape included
    for (const keys of [['Control', 'k'], ['Control', '2'], ['F1'], ['Escape']]) {
      for (const k of keys) await page.keyboard.down(k);
      for (const k of keys.reverse()) await page.keyboard.up(k);
    }
    assert.equal(await dialogText(page), null);
    assert.deepEqual(await shut(page), { main: '', appInert: true, names: false });
    assert.equal(await focused(page), 'lock-pin');

    for (let i = 1; i <= 4; i++) {
      await enter(page, String(1110 + i));
      assert.equal(await lockError(page), 'Неверный ПИН-код.', `wrong PIN ${i}`);
      assert.equal(await page.$eval('#lock-pin', (el) => el.value), '', 'the field is cleared');
    }
    await enter(page, '0000');
    assert.equal(await lockError(page), 'Неверный ПИН. Следующая попытка через 30 секунд.');
    await enter(page, '0123');
    assert.match(await lockError(page), /^Слишком много попыток\. Подождите (30|29|28) сек\.$/, 'even the right PIN');
    assert.equal(await locked(page), true);

    ({ page } = await ctx.restart());
    assert.equal(await locked(page), true);
    assert.match(await lockError(page), /^Слишком много попыток\. Подождите \d+ сек\.$/, 'still refused after a reload');
    await enter(page, '0123');
    assert.match(await lockError(page), /^Слишком много попыток\. Подождите \d+ сек\.$/);
    assert.equal(await locked(page), true);

    // half a minute later (the page's clock moved on instead of waiting), the recovery card
    await page.evaluate(() => {
      const real = Date.now.bind(Date);
      Date.now = () => real() + 31000;
    });
    await page.click('[data-lock="forgot"]');
    assert.equal(await page.$eval('.lock-cover', (el) => el.textContent.replace(/\s+/g, ' ').trim()),
      'Урокодел Введите код восстановления, который вы записали, когда ставили ПИН. Он выглядит так: ABCD-2345. Код восстановления Сбросить ПИН Ввести ПИН');
    assert.equal(await focused(page), 'lock-code');
    await looks(page, 'pin-recovery');
    await enter(page, 'ABCD-1111');
    assert.equal(await lockError(page), 'Код не подошёл. Проверьте, что он введён без ошибок.');
    const typed = code.toLowerCase().replace('-', '').replace(/^(..)/, '$1 ');
    await enter(page, typed);
    await toastIs(page, 'ПИН-код отключён. Задайте новый в разделе «Данные».');
    assert.equal(await locked(page), false);
    assert.equal((await shut(page)).appInert, false);
    const off = (await saved(page, ctx.home)).security;
    assert.deepEqual([off.pinHash, off.recoveryHash, off.lockMin], ['', '', 5]);

    ({ page } = await ctx.restart());
    assert.equal(await locked(page), false, 'no lock once the PIN is off');
  });
});

test('locking over a dialog hides it and gives it back as it was typed; changing the PIN retires the old code', (t) => {
  return withProgram(journal(), { t }, async ({ page, home }) => {
    await page.click('.nav-item[data-to="data"]');
    const setPin = async (current, pin) => {
      await page.click(current ? '[data-act="pin-change"]' : '[data-act="pin-set"]');
      await settled(page);
      if (current) await setField(page, 'cur', current);
      await setField(page, 'pin', pin);
      await setField(page, 'again', pin);
      await pressAndWait(page, 'Дальше');
      await page.waitForSelector('#modal-root .pin-code');
      const code = await page.$eval('.pin-code', (el) => el.textContent);
      await page.click('#modal-root [name="wrote"]');
      await pressIn(page, 'Включить ПИН');
      return code;
    };
    const firstCode = await setPin('', '4711');
    await toastIs(page, 'ПИН-код включён');
    // a wrong current PIN changes nothing
    await page.click('[data-act="pin-change"]');
    await settled(page);
    await setField(page, 'cur', '1111');
    await setField(page, 'pin', '2222');
    await setField(page, 'again', '2222');
    await pressAndWait(page, 'Дальше');
    assert.equal(await fieldError(page, 'cur'), 'Текущий ПИН неверный');
    await pressIn(page, 'Отмена');
    await pressIn(page, 'Закрыть');
    const secondCode = await setPin('4711', '90210');
    await toastIs(page, 'ПИН-код изменён');
    assert.notEqual(secondCode, firstCode);

    // the profile dialog half typed when the lock comes (as the idle clock would bring it)
    await page.click('[data-act="profile-edit"]');
    await settled(page);
    await setField(page, 'subjects', 'Химия, биология');
    await page.focus('#modal-root [name="subjects"]');
    await page.evaluate(() => document.querySelector('[data-act="pin-lock-now"]').click());
    assert.equal(await locked(page), true);
    assert.equal(await page.$eval('#modal-root', (el) => el.hidden && el.inert), true, 'the dialog is hidden, not closed');
    assert.equal(await focused(page), 'lock-pin');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#modal-root', (el) => el.childElementCount), 1, 'Escape leaves the hidden dialog alone');

    // the old code does not open any more; the new one would
    await page.click('[data-lock="forgot"]');
    await enter(page, firstCode);
    assert.equal(await lockError(page), 'Код не подошёл. Проверьте, что он введён без ошибок.');
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'lock-pin', 'Escape goes back to the PIN');
    await enter(page, '4711');
    assert.equal(await lockError(page), 'Неверный ПИН-код.', 'the old PIN');
    await enter(page, '90210');
    assert.equal(await locked(page), false);
    assert.equal(await page.$eval('#modal-root', (el) => el.hidden), false);
    assert.equal(await page.$eval('#modal-root [name="subjects"]', (el) => el.value), 'Химия, биология');
    assert.equal(await page.evaluate(() => document.activeElement.name), 'subjects', 'the focus back where it was');
    await pressIn(page, 'Отмена');
    await pressIn(page, 'Закрыть');

    // turning it off asks for the PIN
    await page.click('[data-act="pin-off"]');
    await settled(page);
    await setField(page, 'cur', '4711');
    await pressAndWait(page, 'Отключить');
    assert.equal(await fieldError(page, 'cur'), 'ПИН неверный');
    await setField(page, 'cur', '90210');
    await pressAndWait(page, 'Отключить');
    await toastIs(page, 'ПИН-код отключён');
    const off = (await saved(page, home)).security;
    assert.deepEqual([off.pinHash, off.recoveryHash], ['', '']);
  });
});

const sha = (text) => createHash('sha256').update(text, 'utf8').digest('hex');

test('a PIN kept by an older version opens once and is stored anew; a damaged record is no lock', async (t) => {
  const old = { salt: 'K7M2P9QX', pinHash: sha('K7M2P9QX:2468'), recoveryHash: sha('K7M2P9QX:R:ABCD2345'), lockMin: 15 };
  await withProgram(journal({ security: old }), { t }, async ({ page, home }) => {
    assert.equal(await locked(page), true);
    await enter(page, '2468');
    assert.equal(await locked(page), false);
    await waitUntil(async () => ARGON.test((await saved(page, home)).security.pinHash), 'the PIN stored as Argon2id');
    const now = (await saved(page, home)).security;
    assert.equal(now.recoveryHash, old.recoveryHash, 'the code keeps its form until it is used or the PIN changes');
  });
  await withProgram(journal({ security: { pinHash: 'не хеш', recoveryHash: 7 } }), { t }, async ({ page, home }) => {
    assert.equal(await locked(page), false);
    assert.match(await page.$eval('#main', (el) => el.textContent), /Аня Петрова|Сегодня/);
    await waitUntil(() => /Защита ПИН-кодом выключена: хеш ПИН-кода в непонятном виде/.test(logText(home)), 'the log line');
  });
});
