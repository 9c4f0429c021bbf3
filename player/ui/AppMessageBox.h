#pragma once
// Message boxes of the program: every one is captioned "Tovrin2". Callers
// pass texts already looked up in the language file where that applies.

#include <QMessageBox>
#include <QString>

inline constexpr char kAppName[] = "Tovrin2";

QMessageBox::StandardButton AppMessageBox(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::Icon icon = QMessageBox::Information);

// The language lookup of the settings object, as a QString.
QString Tr(const char* english);
