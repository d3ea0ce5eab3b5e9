// The page's one way to call a host function. Under another shell (or an older host) the
// function is missing and the call fails with "недоступно".
export function nat(name, ...args) {
  const fn = globalThis[name];
  if (typeof fn !== 'function') return Promise.reject(new Error('недоступно'));
  return fn(...args);
}

export const underHost = () => typeof globalThis.nativeLoad === 'function';

// Host rejections are plain strings; errors thrown in the page are Error objects.
export const errText = (e) => (e && e.message) || String(e);
