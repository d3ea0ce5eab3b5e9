// What this build offers. Help and hints about a feature show only once it is here: a feature that
// exists says how to tell whether it is on (the journal cloud needs a server address); one never
// registered, like the messenger bot or the assistant before they are built, is not offered.

const checks = new Map();

export function offer(name, isOn) {
  checks.set(name, isOn);
}

export const offered = (name) => Boolean(checks.has(name) && checks.get(name)());
