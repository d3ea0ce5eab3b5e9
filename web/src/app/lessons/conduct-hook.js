// Where "Провести урок" leads. The conduct-lesson chain registers itself here with
// provideConduct(fn), fn(lessonId, preset) opening the chain for that lesson (for a group record, its
// slot); the lesson dialogs and rows only ever call openConduct. Until the chain is there, a
// lesson is simply marked done, and a group slot opens its attendance dialog.

let opener = null;

export function provideConduct(fn) {
  opener = fn;
}

export const conductReady = () => opener !== null;

// fallback(lessonId): what to do without the chain; preset: what was said of the lesson already
// ({status, topic, grade, remark, hw}), for the chain to fill in.
export function openConduct(lessonId, fallback, preset) {
  if (opener) opener(lessonId, preset);
  else fallback(lessonId);
}
