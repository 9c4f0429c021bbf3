#pragma once
// The card password prompt: a user name and a masked password, at most 15
// characters each, as the card's accounts hold them. GUI thread only.

#include <QDialog>
#include <optional>

#include "player/core/CardPassword.h"

class QLineEdit;

class CConfirmDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxChars = 15;

  explicit CConfirmDlg(QWidget* parent);

  QLineEdit* UserNameEdit() const { return m_user; }
  QLineEdit* PasswordEdit() const { return m_password; }
  Credentials Entered() const;

  // Runs the prompt modally; nothing when it ends any other way than OK.
  static std::optional<Credentials> Ask(QWidget* parent);

 private:
  QLineEdit* m_user;
  QLineEdit* m_password;
};
