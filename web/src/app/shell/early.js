// Runs first, while the document head is read: the kept theme and text size are on the root
// element before anything is painted.

import { applyTheme, applyZoom, keptTheme, keptZoom } from './theme.js';

applyTheme(keptTheme());
applyZoom(keptZoom());
