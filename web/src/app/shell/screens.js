// Screens by view id: {draw() → markup, after()?}; after() runs once the screen is in the
// document. Imports nothing, so screens register while the bundle is being evaluated.

export const screens = new Map();

export function screen(id, def) {
  screens.set(id, def);
}
