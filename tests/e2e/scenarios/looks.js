// Pictures of what is on screen now, for looking at: the light and the dark theme, the largest
// text and a window 900 px wide. The page is put back as it was.
import { settled, screenshot } from '../harness.js';

const KINDS = [
  ['light', 'light', 100, null],
  ['dark', 'dark', 100, null],
  ['130', 'light', 130, null],
  ['900', 'light', 100, { width: 900, height: 800 }],
];

export async function looks(page, name) {
  const was = await page.evaluate(() => [document.documentElement.getAttribute('data-theme'), document.documentElement.style.fontSize]);
  const set = (theme, size) => page.evaluate((th, z) => {
    document.documentElement.setAttribute('data-theme', th);
    document.documentElement.style.fontSize = z;
  }, theme, size);
  for (const [label, theme, zoom, viewport] of KINDS) {
    await set(theme, zoom === 100 ? '' : `${zoom}%`);
    if (viewport) await page.setViewport(viewport);
    await settled(page);
    await screenshot(page, `${name}-${label}`);
    if (viewport) await page.setViewport(null);
  }
  await set(was[0], was[1]);
}
