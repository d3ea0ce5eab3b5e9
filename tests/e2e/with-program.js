// One program for the length of a scenario: its own HOME, the journal put in place, the program
// started and always stopped, and a picture of the window when the scenario fails.
import { newHome, seedJournal, startDisplay, startHost, stopHost, screenshot, screenshotScreen } from './harness.js';
import { startDesktop } from './standin/index.js';

// Programs started so far in each test: the second one's failure picture gets its own name.
const started = new WeakMap();

const slug = (text) => text.replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-|-$/g, '').slice(0, 120);

// A window that is hidden or gone may give no picture of the page: then the screen's is taken.
// The failure matters more than its picture, so the wait for one is bounded.
async function failureShot(page, name) {
  let timer;
  const bound = new Promise((res) => { timer = setTimeout(res, 15000, 'none'); });
  const got = await Promise.race([screenshot(page, name).then(() => 'page', () => 'none'), bound]);
  clearTimeout(timer);
  if (got !== 'page') await screenshotScreen(name);
}

// journal: an object (written as JSON), a text (written as it is: a damaged file), or null (a
// first start). options:
//   t          the test's context; the failure picture is build/e2e-shots/failed-<test name>.png
//   env        extra environment of the program (a server's address, TMPDIR, TZ, a session bus)
//   desktop    true or startDesktop's options: the stand-in desktop services on a private bus,
//              stopped after the program
//   minimized  started with --minimized: a page never shown gets no animation frames
//   viewport   the page's size after every start
//   binary     a copy of the program to run instead of the build's
// body gets { page, home, host, desktop, display, stop, restart }: stop() ends the program now
// and gives { code, signal }; restart() starts it again on the same HOME (stopping it first if it
// still runs) and gives the context with the new page. Gives what body gives.
export async function withProgram(journal, options, body) {
  const { t, env = {}, desktop: desktopOptions, minimized = false, viewport, binary } = options;
  if (!t) throw new TypeError('withProgram needs the test context to name its failure picture');
  const count = (started.get(t) || 0) + 1;
  started.set(t, count);
  const shotName = `failed-${slug(t.name)}${count > 1 ? '-' + count : ''}`;

  const home = newHome();
  if (journal !== null && journal !== undefined) seedJournal(home, typeof journal === 'string' ? journal : JSON.stringify(journal));
  const desktop = desktopOptions ? await startDesktop(desktopOptions === true ? {} : desktopOptions) : null;
  try {
    const hostOptions = { minimized, binary, env: desktop ? { DBUS_SESSION_BUS_ADDRESS: desktop.busAddress, ...env } : env };
    const ctx = { home, desktop, display: await startDisplay() };
    let stopping = null;
    const start = async () => {
      const host = await startHost(home, hostOptions);
      stopping = null;
      if (viewport) await host.page.setViewport(viewport);
      return Object.assign(ctx, { host, page: host.page });
    };
    // A program that has ended by itself (its "Выйти") is only let go of.
    ctx.stop = () => {
      const { host } = ctx;
      if (!stopping) {
        stopping = host.proc.exitCode === null && host.proc.signalCode === null ? stopHost(host)
          : host.exited.then(([code, signal]) => {
            host.browser.disconnect();
            return { code, signal };
          });
      }
      return stopping;
    };
    ctx.restart = async () => {
      await ctx.stop();
      return start();
    };

    await start();
    let failed = false;
    try {
      return await body(ctx);
    } catch (e) {
      failed = true;
      await failureShot(ctx.page, shotName);
      throw e;
    } finally {
      try {
        await ctx.stop();
      } catch (e) {
        if (!failed) throw e;
      }
    }
  } finally {
    if (desktop) await desktop.stop();
  }
}
