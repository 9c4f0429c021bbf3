/*
 * Builds the path of a second player program and starts it detached, with its own folder as the
 * working directory.
 */
#include "player/ui/OlderPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString OlderPlayerPath(const QString& programFolder) {
  return QDir(programFolder).filePath("old9QK/Tovrin1");
}

bool StartOlderPlayer(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable()) return false;
  return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
}
