#pragma once
// Answers the player's dialogs as a user would, while a test drives the
// window: password prompts and Yes/No questions from a script, notices
// collected and closed. Anything unscripted is refused and noted.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "player/core/CardPassword.h"

class QTimer;

class ModalResponder : public QObject {
 public:
  ModalResponder();

  void AnswerPassword(std::optional<Credentials> entry) { m_passwords.push_back(std::move(entry)); }
  void AnswerQuestion(bool yes) { m_answers.push_back(yes); }

  QStringList notices;    // texts of the message boxes that were closed
  QStringList questions;  // texts of the Yes/No questions asked
  int passwordPrompts = 0;
  bool passwordMasked = true;  // every prompt hid the password and took at most 15 characters
  QStringList unexpected;      // dialogs nothing was scripted for
  bool ScriptDone() const { return m_passwords.empty() && m_answers.empty(); }

 private:
  void Tick();

  QTimer* m_timer;
  std::deque<std::optional<Credentials>> m_passwords;
  std::deque<bool> m_answers;
};
