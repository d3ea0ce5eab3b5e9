// Values that belong to this computer, not to the journal: browser storage under "urokodel-v1".

const KEY = 'urokodel-v1';

export function deviceGet(suffix) {
  try {
    return localStorage.getItem(`${KEY}-${suffix}`);
  } catch {
    return null;
  }
}

export function deviceSet(suffix, value) {
  try {
    localStorage.setItem(`${KEY}-${suffix}`, String(value));
  } catch {
    // storage refused (full or switched off): the value lives until the page closes
  }
}
