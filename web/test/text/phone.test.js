import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phoneShown } from '../../src/core/text/phone.js';

test('a Russian phone reads one way however it was typed; anything else stays as typed', () => {
  const cases = [
    ['+7 912 123-45-67', '+7 912 123-45-67'],
    ['89121234567', '+7 912 123-45-67'],
    ['8 (912) 123-45-67', '+7 912 123-45-67'],
    ['+7(912)1234567', '+7 912 123-45-67'],
    ['7 912 123 45 67', '+7 912 123-45-67'],
    ['9121234567', '+7 912 123-45-67'],
    ['912.123.45.67', '+7 912 123-45-67'],
    ['8 (495) 123-45-67', '+7 495 123-45-67'],
    ['  +7 912 123-45-67  ', '+7 912 123-45-67'],
    ['+375 29 123-45-67', '+375 29 123-45-67'], // another country
    ['123-45-67', '123-45-67'], // no city code: as typed
    ['+7 912 123-45-67 доб. 12', '+7 912 123-45-67 доб. 12'],
    ['мама: 8 912 123 45 67', 'мама: 8 912 123 45 67'],
    ['1234567890', '1234567890'],
    ['', ''],
    [undefined, ''],
  ];
  for (const [typed, shown] of cases) assert.equal(phoneShown(typed), shown, JSON.stringify(typed));
});
