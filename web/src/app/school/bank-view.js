// The bank panel's filters on this device: which exam and subject it shows.

export const bankView = { exam: '', subject: '' };

export function showBankOf(exam, subject) {
  bankView.exam = exam;
  bankView.subject = subject;
}
