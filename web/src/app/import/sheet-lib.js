// The spreadsheet library, loaded from the app server's vendor folder the first time a table is
// read: it is large and most days nobody imports. One load at a time; a failed load may be tried
// again.

const SRC = 'vendor/xlsx.full.min.js';
export const LIB_FAILED = 'Не удалось загрузить модуль чтения Excel. Проверьте интернет или сохраните таблицу как CSV.';

let loading = null;

export function sheetLib() {
  if (window.XLSX) return Promise.resolve(window.XLSX);
  if (!loading) {
    loading = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = SRC;
      script.onload = () => (window.XLSX ? resolve(window.XLSX) : reject(new Error(LIB_FAILED)));
      script.onerror = () => {
        script.remove();
        reject(new Error(LIB_FAILED));
      };
      document.head.append(script);
    });
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}
