/*
 * Polls the visible top-level widgets from a 5 ms timer, so it also runs inside the nested event
 * loop of a modal dialog but needs some event loop to be running. Password prompts and message
 * boxes draw on separate queues, each used first in, first out, one entry per dialog.
 */
#include "tests/player/ModalResponder.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "player/ui/ConfirmDlg.h"

ModalResponder::ModalResponder() : m_timer(new QTimer(this)) {
  m_timer->setInterval(5);
  connect(m_timer, &QTimer::timeout, this, &ModalResponder::Tick);
  m_timer->start();
}

void ModalResponder::Tick() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (auto* prompt = qobject_cast<CConfirmDlg*>(w)) {
      ++passwordPrompts;
      // Accumulates with &=, so one prompt that fails the check leaves the flag false for good.
      passwordMasked &= prompt->PasswordEdit()->echoMode() == QLineEdit::Password &&
                        prompt->PasswordEdit()->maxLength() == 15 && prompt->UserNameEdit()->maxLength() == 15;
      if (m_passwords.empty()) {
        unexpected << "password prompt";
        prompt->reject();
        continue;
      }
      const std::optional<Credentials> entry = m_passwords.front();
      m_passwords.pop_front();
      // A queued nullopt is a scripted cancel, so it is not noted as unexpected.
      if (!entry) {
        prompt->reject();
        continue;
      }
      prompt->UserNameEdit()->setText(QString::fromStdString(entry->userName));
      prompt->PasswordEdit()->setText(QString::fromStdString(entry->password));
      prompt->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      // A Yes button marks a question; other boxes count as notices.
      if (box->button(QMessageBox::Yes)) {
        questions << box->text();
        const bool yes = !m_answers.empty() && m_answers.front();
        if (m_answers.empty())
          unexpected << box->text();
        else
          m_answers.pop_front();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      } else {
        notices << box->text();
        box->button(QMessageBox::Ok)->click();
      }
    }
  }
}
