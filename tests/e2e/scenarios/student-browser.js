// The student's phone: Debian's chromium, headless under puppeteer-core, with a profile of its own
// that is removed afterwards. The sandbox is off only when the tests run as root, where chromium
// cannot start it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export async function studentBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'urokodel-student-'));
  const args = ['--disable-gpu', '--no-first-run', '--no-default-browser-check'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile, args });
  return {
    browser,
    async phone() {
      const page = await browser.newPage();
      await page.setViewport(PHONE);
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      page.problems = problems;
      return page;
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
