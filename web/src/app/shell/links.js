import { nat, underHost } from './nat.js';

// Under the host a new-window link never opens inside the window: the host hands it to the system.
export function routeBlankLinks(doc, toast) {
  doc.addEventListener('click', (ev) => {
    const a = ev.target instanceof Element ? ev.target.closest('a[target="_blank"]') : null;
    if (!a || !underHost()) return;
    ev.preventDefault();
    nat('nativeOpen', a.href).catch(() => toast('Не получилось открыть ссылку'));
  });
}
