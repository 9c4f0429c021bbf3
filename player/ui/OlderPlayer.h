#pragma once
// The older recorder's own player, installed beside this program in the
// subfolder "old9QK". It is started as a program, with no arguments and no
// shell, so that no folder name can change what runs.

#include <QString>

QString OlderPlayerPath(const QString& programFolder);
// False when the file is missing, is not executable, or does not start.
bool StartOlderPlayer(const QString& path);
