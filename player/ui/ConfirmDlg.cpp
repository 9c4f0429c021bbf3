#include "player/ui/ConfirmDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "player/ui/AppMessageBox.h"

CConfirmDlg::CConfirmDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Confirm Password"));
  if (parent) setWindowIcon(parent->window()->windowIcon());
  m_user = new QLineEdit(this);
  m_user->setMaxLength(kMaxChars);
  m_user->setObjectName("1092");
  m_password = new QLineEdit(this);
  m_password->setMaxLength(kMaxChars);
  m_password->setEchoMode(QLineEdit::Password);  // also refuses copying the text out
  m_password->setObjectName("1094");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(Tr("UserName"), this), m_user);
  form->addRow(new QLabel(Tr("Password"), this), m_password);
  form->addRow(buttons);
}

Credentials CConfirmDlg::Entered() const { return {m_user->text().toStdString(), m_password->text().toStdString()}; }

std::optional<Credentials> CConfirmDlg::Ask(QWidget* parent) {
  CConfirmDlg dlg(parent);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.Entered();
}
