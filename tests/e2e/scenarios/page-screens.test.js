// Every screen and dialog of the frame, in the light and the dark theme, for looking at.
import { test, after } from 'node:test';
import { startHost, stopHost, newHome, screenshot, stopDisplay } from '../harness.js';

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
        await screenshot(page, `screen-${theme}-${id}`);
      }
      await page.click('[data-act="search"]');
      await screenshot(page, `screen-${theme}-search`);
      await page.keyboard.press('Escape');
      await page.click('[data-act="help"]');
      await screenshot(page, `screen-${theme}-help`);
      await page.keyboard.press('Escape');
      await page.click('[data-act="start-own"]');
      await screenshot(page, `screen-${theme}-start-own`);
      await page.keyboard.press('Escape');
    }
  } finally {
    await stopHost(host);
  }
});
