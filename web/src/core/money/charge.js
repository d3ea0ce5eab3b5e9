// How many lessons a lesson takes from a balance, and the money it earns. Accounts are kept in
// lessons; money comes in only through a price.

import { stu } from '../document/lookups.js';
import { touch } from '../document/derived.js';
import { lessonEntry, entryPrice, rateAt } from './prices.js';
import { round2 } from './round.js';
import { kop, priceKop } from './exact.js';

export function units(lesson) {
  return lesson.charge === undefined ? 1 : lesson.charge;
}

// Done, or a no-show; an excused absence takes nothing. A done lesson dated ahead counts already.
export function charged(lesson) {
  return lesson.status === 'done' || (lesson.status === 'missed' && lesson.noshow === true);
}

// By the hour a lesson is its minutes ÷ 60, not rounded: three 50-minute lessons are 2.5 lessons,
// which three rounded 0.83 would not make.
const base = (s, dur) => (s.billing === 'hour' ? dur / 60 : 1);

// An individual lesson. entry: the lesson's tariff or extra subject, or nothing. An entry is priced
// per lesson whatever the billing; an entry without a price is billed like the main subject.
export function tariffCharge(s, entry, dur) {
  const price = entryPrice(entry);
  if (!price) return base(s, dur);
  return s.rate > 0 ? round2(price / s.rate) : 1;
}

// One participant's record of a group lesson.
export function groupCharge(s, g, dur) {
  const b = base(s, dur);
  return s.rate > 0 && g && g.rate > 0 ? round2((g.rate / s.rate) * b) : b;
}

// Money earned by a lesson, in kopecks (money/exact.js): the rate on its date × its units. A lesson
// at a tariff or extra subject earns that price itself while it carries the charge the price gives
// (500 at a rate of 1500 is 0.33 lessons, and 0.33 × 1500 would be 495); a charge changed by hand
// is priced at the rate.
export function lessonRub(db, lesson) {
  const s = stu(db, lesson.studentId);
  if (!s) return 0;
  const rate = rateAt(s, lesson.date);
  const price = entryPrice(lessonEntry(s, lesson));
  if (price && units(lesson) === (rate > 0 ? round2(price / rate) : 1)) return kop(price);
  return priceKop(units(lesson), rate);
}

// The student's billing was switched: planned individual lessons at the main price follow it
// (1, or minutes ÷ 60). Group lessons keep theirs until the group is saved again.
export function rechargeBilling(db, s) {
  for (const l of db.lessons) {
    if (l.studentId === s.id && l.status === 'planned' && !l.gid && !entryPrice(lessonEntry(s, l))) l.charge = tariffCharge(s, undefined, l.dur);
  }
  touch(db);
}

// The group was saved with a new price or membership: its planned lessons from today on take the
// new shares (a new price applies to future lessons only).
export function rechargeGroup(db, g, today) {
  for (const l of db.lessons) {
    if (l.gid !== g.id || l.status !== 'planned' || l.date < today) continue;
    const s = stu(db, l.studentId);
    if (s) l.charge = groupCharge(s, g, l.dur);
  }
  touch(db);
}
