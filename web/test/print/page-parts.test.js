import { test } from 'node:test';
import assert from 'node:assert/strict';
import { teacherLine, printFileName } from '../../src/core/print/page-parts.js';

test('the teacher line joins what the profile has; a print file name keeps what comes before a slash', () => {
  assert.equal(teacherLine({ name: 'Ирина', phone: '8 900 123 45 67' }), 'Ирина · +7 900 123-45-67');
  assert.equal(teacherLine({ name: '', phone: '' }), '');
  assert.equal(teacherLine(undefined), '');
  assert.equal(printFileName('Тест «Дроби 1/2» \\ вариант'), 'Тест «Дроби 1-2» - вариант');
});
