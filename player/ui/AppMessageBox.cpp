/*
 * Shows a modal message box under the program's caption and looks up texts through the settings
 * object.
 */
#include "player/ui/AppMessageBox.h"

#include "player/core/AppConfig.h"

QMessageBox::StandardButton AppMessageBox(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromLatin1(kAppName), text, buttons, parent);
  // exec() blocks until the box is closed and returns the chosen standard button as an int.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString Tr(const char* english) { return QString::fromStdString(g_appConfig.Translate(english)); }
