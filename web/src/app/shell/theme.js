// Theme and text size on the root element; both kept on this device so that the next start
// paints right before the journal is read.

import { normTheme, themeAttr, normZoom } from '../../core/views/theme.js';
import { deviceGet, deviceSet } from './device.js';

// "Как в системе" follows the system's preference, also when it changes while the page is open;
// the style sheet then needs only the light and the dark palette.
const systemDark = window.matchMedia('(prefers-color-scheme: dark)');
systemDark.addEventListener('change', () => {
  if (keptTheme() === 'auto') applyTheme('auto');
});

export function applyTheme(choice) {
  const c = normTheme(choice);
  const attr = themeAttr(c, new Date().getHours()) || (systemDark.matches ? 'dark' : 'light');
  document.documentElement.setAttribute('data-theme', attr);
  deviceSet('theme', c);
  return c;
}

// Scales the whole page: every size in the style sheet is in rem.
export function applyZoom(size) {
  const z = normZoom(size);
  const root = document.documentElement;
  if (z === 100) root.style.removeProperty('font-size');
  else root.style.fontSize = z + '%';
  deviceSet('zoom', z);
  return z;
}

export const keptTheme = () => normTheme(deviceGet('theme'));
export const keptZoom = () => normZoom(deviceGet('zoom'));
