// "Налог" in the profile: how the statistics estimate the tax (the self-employed tax, the
// simplified 6 % or not at all).

import { S } from '../shell/state.js';
import { html } from '../../core/text/html.js';
import { TAX_MODES, taxMode } from '../../core/money/tax.js';
import { option } from '../ui/form.js';
import { onChange } from '../shell/acts.js';
import { change } from '../shell/persist.js';

export function taxModeField() {
  const mode = taxMode(S.db.teacher);
  return html`<label class="field"><span>Налог</span>
    <select class="input" data-change="tax-mode">${TAX_MODES.map((m) => option(m.key, m.label, mode))}</select></label>`;
}

onChange('tax-mode', (el) => {
  const m = TAX_MODES.find((x) => x.key === el.value);
  if (!m) return;
  change((db) => {
    db.teacher.tax = m.key;
  }, { ok: `Налог: ${m.label}` });
});
