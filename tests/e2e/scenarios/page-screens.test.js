// Every screen and dialog of the frame, in the light and the dark theme, for looking at.
import { test, after } from 'node:test';
import { settled, startHost, stopHost, newHome, screenshot, stopDisplay } from '../harness.js';

after(stopDisplay);

test('screenshots of every screen in light and dark', async () => {
  const host = await startHost(newHome());
  try {
    const page = host.page;
    const sections = await page.$$eval('.nav-item[data-to]', (els) => els.map((e) => e.dataset.to));
    for (const theme of ['light', 'dark']) {
      await page.click('.nav-item[data-to="data"]');
      await page.click(`.theme-card[data-choice="${theme}"]`);
      for (const id of sections) {
        await page.click(`.nav-item[data-to="${id}"]`);
        await settled(page);
    await screenshot(page, `screen-${theme}-${id}`);
      }
      await page.click('[data-act="search"]');
      await settled(page);
    await screenshot(page, `screen-${theme}-search`);
      await page.keyboard.press('Escape');
      await page.click('[data-act="help"]');
      await settled(page);
    await screenshot(page, `screen-${theme}-help`);
      await page.keyboard.press('Escape');
      await page.click('[data-act="start-own"]');
      await settled(page);
    await screenshot(page, `screen-${theme}-start-own`);
      await page.keyboard.press('Escape');
    }
    // the largest text size, on the data screen
    await page.click('.nav-item[data-to="data"]');
    await page.click('.segmented [data-choice="130"]');
    await settled(page);
    await screenshot(page, 'screen-dark-data-130');
    await page.click('.segmented [data-choice="100"]');
    // the dark theme is on: a narrow window with its bottom bar and the "Ещё" sheet
    await page.setViewport({ width: 760, height: 900 });
    await page.click('.nav-item[data-to="today"]');
    await settled(page);
    await screenshot(page, 'screen-dark-narrow');
    await page.click('[data-act="more"]');
    await settled(page);
    await screenshot(page, 'screen-dark-narrow-more');
  } finally {
    await stopHost(host);
  }
});
