// "Школа": the card decks for the students' cabinets and the exam task bank.

import { html } from '../../core/text/html.js';
import { header } from '../ui/screen-header.js';
import { screen } from '../shell/screens.js';
import { cardsPanel } from './cards-panel.js';
import { schoolBank } from './bank-panel.js';

function draw() {
  return html`${header('Школа', 'Карточки для учеников и банк экзаменационных заданий')}
    <div class="stack">${cardsPanel()}${schoolBank()}</div>`;
}

screen('school', { draw });
