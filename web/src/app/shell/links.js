import { nat, underHost } from './nat.js';

// Under the host a new-window link never opens inside the window: the host hands it to the system.
// A link whose own handler took the press (a text sent by the clipboard) is left to it.
export function routeBlankLinks(doc, toast) {
  doc.addEventListener('click', (ev) => {
    const a = ev.target instanceof Element ? ev.target.closest('a[target="_blank"]') : null;
    if (!a || ev.defaultPrevented || !underHost()) return;
    ev.preventDefault();
    nat('nativeOpen', a.href).catch(() => toast('Не получилось открыть ссылку'));
  });
}
