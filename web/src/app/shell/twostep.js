// Confirmation on the button itself: the first press arms it, a second press while armed acts.

const ARMED_MS = 4000;
const timers = new WeakMap();

function disarm(btn) {
  clearTimeout(timers.get(btn));
  timers.delete(btn);
  btn.textContent = btn.dataset.label;
  delete btn.dataset.armed;
  delete btn.dataset.label;
  btn.classList.remove('danger');
}

export function twoStep(btn, armedLabel, action) {
  if (btn.dataset.armed) {
    disarm(btn);
    action();
    return;
  }
  btn.dataset.label = btn.textContent;
  btn.dataset.armed = '1';
  btn.textContent = armedLabel;
  btn.classList.add('danger');
  timers.set(btn, setTimeout(() => {
    if (btn.isConnected && btn.dataset.armed) disarm(btn);
  }, ARMED_MS));
}
