// Colour theme and text size: which one is in force.

export const THEMES = [
  { id: 'light', title: 'Светлое' },
  { id: 'dark', title: 'Тёмное' },
  { id: 'auto', title: 'Как в системе' },
  { id: 'sched', title: 'По времени: тёмное с 21:00 до 7:00' },
];

export function normTheme(v) {
  return THEMES.some((t) => t.id === v) ? v : 'auto';
}

// The root element's data-theme for a choice at a local hour (0–23); null leaves it to the system.
export function themeAttr(choice, hour) {
  const c = normTheme(choice);
  if (c === 'sched') return hour >= 21 || hour < 7 ? 'dark' : 'light';
  return c === 'auto' ? null : c;
}

export const ZOOMS = [
  { size: 100, title: 'Обычный' },
  { size: 115, title: 'Крупнее' },
  { size: 130, title: 'Крупный' },
];

export function normZoom(v) {
  const n = Number(v);
  return ZOOMS.some((z) => z.size === n) ? n : 100;
}
