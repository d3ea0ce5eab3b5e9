// Events by delegation: an element names its handler in data-act (a press) or data-change (a
// field's value committed); the handler gets the element and the event.

import { handlers } from './acts.js';
import { twoStep } from './twostep.js';
import { reportError } from './errors.js';

const ATTR = { click: 'act', change: 'change' };

function run(fn, el, ev) {
  // the name without «»: error cleaning takes anything in them for a person's name
  const fail = (e) => reportError(`Действие ${el.dataset.act || el.dataset.change}: ${(e && e.stack) || e}`);
  try {
    const r = fn(el, ev);
    if (r && typeof r.catch === 'function') r.catch(fail);
  } catch (e) {
    fail(e);
  }
}

export function installActs(doc) {
  for (const type of Object.keys(handlers)) {
    doc.addEventListener(type, (ev) => {
      const el = ev.target instanceof Element ? ev.target.closest(`[data-${ATTR[type]}]`) : null;
      if (!el || el.disabled) return;
      const fn = handlers[type].get(el.dataset[ATTR[type]]);
      if (!fn) return;
      if (type === 'click') {
        ev.preventDefault();
        // data-two: the button asks for a second press, showing this text meanwhile
        if (el.dataset.two) {
          twoStep(el, el.dataset.two, () => run(fn, el, ev));
          return;
        }
      }
      run(fn, el, ev);
    });
  }
}
