// A table wider than its panel shows its rows as cards (class "cards"), so no column and no button
// is cut off. The width a table needs grows with the text size, which a media query on the window
// cannot see, so the table is measured as drawn.

function fit(table) {
  const box = table.parentElement;
  table.classList.remove('cards');
  if (table.offsetWidth > box.clientWidth + 1) table.classList.add('cards');
}

export function fitTables(root = document) {
  for (const t of root.querySelectorAll('table.fit')) fit(t);
}

window.addEventListener('resize', () => fitTables());
// the first drawing may measure the fallback font
document.fonts.ready.then(() => fitTables());
