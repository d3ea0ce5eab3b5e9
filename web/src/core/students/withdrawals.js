// The journal server forgets the links of a removed card, but only SOP_DELAY after the removal, so
// that an undo in the meantime keeps them working. What is pending lives in device storage: a quit or
// the reload after midnight before the delay is over leaves it for the next start, which waits the
// delay again (an undo cannot come any more, but a sync may bring the card back) before it runs.
//
// withdrawals(deps) with deps = {
//   api(method, path)  the journal server request; rejects with .status on an error answer
//   later(fn, ms)      a timer
//   store              {get(): text or null, set(text)}: the device storage of the pending list
//   exists(id)         whether the journal has that student (again)
//   serverOn()         whether the journal server link is on
//   now()              milliseconds
// }

export const SOP_DELAY = 20000;
// A link the server would not forget (an account since switched off) is not asked about forever.
const KEEP_MS = 30 * 86400000;
const LINK_ID = /^[A-Za-z0-9]{6,20}$/;

export function withdrawals({ api, later, store, exists, serverOn, now }) {
  function read() {
    let list;
    try {
      list = JSON.parse(store.get() || '[]');
    } catch {
      return [];
    }
    if (!Array.isArray(list)) return [];
    const from = now() - KEEP_MS;
    return list.filter((e) => e && typeof e.id === 'string' && typeof e.at === 'number' && e.at > from && Array.isArray(e.links))
      .map((e) => ({ id: e.id, at: e.at, links: e.links.filter((x) => typeof x === 'string' && LINK_ID.test(x)) }));
  }
  const same = (e, x) => e.id === x.id && e.at === x.at;
  // The entry's links still to forget, or none: the entry goes.
  function keep(entry, links) {
    const list = read().filter((e) => !same(e, entry));
    if (links.length) list.push({ ...entry, links });
    store.set(JSON.stringify(list));
  }

  // Runs one pending entry: nothing while the link is off (it waits for a start with the link on);
  // dropped when the card is back; else each link is forgotten, a gone one counting as forgotten.
  async function run(entry) {
    const current = read().find((e) => same(e, entry));
    if (!current || !serverOn()) return;
    if (exists(current.id)) {
      keep(current, []);
      return;
    }
    const left = [];
    for (const link of current.links) {
      try {
        await api('DELETE', '/v1/links/' + link);
      } catch (e) {
        if (!e || e.status !== 404) left.push(link);
      }
    }
    keep(current, left);
  }

  return {
    // The removed card's identifier and its leftovers ({links}); true when a clean-up was set.
    cleanupLater(id, leftovers) {
      const links = (leftovers && leftovers.links ? leftovers.links : []).filter((x) => LINK_ID.test(x));
      if (!serverOn() || !links.length) return false;
      const entry = { id, at: now(), links };
      const list = read();
      list.push(entry);
      store.set(JSON.stringify(list));
      later(() => run(entry), SOP_DELAY);
      return true;
    },
    // At a start with the link on: what an earlier run left pending, after the delay.
    resume() {
      const list = read();
      store.set(JSON.stringify(list));
      for (const entry of list) later(() => run(entry), SOP_DELAY);
      return list.length;
    },
  };
}
