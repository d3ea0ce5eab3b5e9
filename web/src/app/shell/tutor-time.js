// The page's one clock: now as the tutor's wall clock shows it, in the zone the lessons are stored
// in. Anything that compares a lesson with now or today asks here, never new Date() directly.

import { S } from './state.js';
import { tutorClock, myTz } from '../../core/time/zones.js';

// {date, time, tz}
export const clockNow = () => tutorClock(S.db && S.db.teacher, Date.now());

export const tutorTz = () => myTz(S.db && S.db.teacher);
