import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cleanName } from '../../src/core/text/clean-name.js';

test('names from outside are made safe as the materials store makes them', () => {
  const table = [
    ['Учебник.pdf', 'Учебник.pdf'],
    ['Маша: 5/6', '6'],
    ['C:\\Users\\x\\Сочинение.docx', 'Сочинение.docx'],
    ['../../.bashrc', 'bashrc'],
    ['a*b?c"d<e>f|g', 'a_b_c_d_e_f_g'],
    ['tab\there\nnew', 'tab_here_new'],
    ['  . . ', 'файл'],
    ['...', 'файл'],
    ['', 'файл'],
    [undefined, 'файл'],
    [' отчёт. ', 'отчёт'],
  ];
  for (const [name, want] of table) assert.equal(cleanName(name, 'файл'), want, JSON.stringify(name));
});
