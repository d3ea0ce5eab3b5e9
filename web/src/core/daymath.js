// Kept for web/src/app/state.js until it imports dates.js itself; then this file goes.
export { addDays, weekday, dayOfMs } from './dates.js';
