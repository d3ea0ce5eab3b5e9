// Handlers by name for delegated events (installed by delegate.js). This module imports nothing,
// so any module may register its handlers while the bundle is still being evaluated.

export const handlers = { click: new Map(), change: new Map() };

export const onClick = (name, fn) => handlers.click.set(name, fn);
export const onChange = (name, fn) => handlers.change.set(name, fn);
