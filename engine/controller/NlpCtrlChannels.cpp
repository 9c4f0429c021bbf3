// The channels' video and audio threads as the runs start and stop them.
// Placeholders until the threads are wired in.

#include "engine/controller/NlpCtrl.h"

bool CNlpCtrl::StartChannelThreads() { return true; }

void CNlpCtrl::StopChannelThreads(int) {}

void CNlpCtrl::ApplyVolume(int, int) {}

QImage CNlpCtrl::ChannelPicture(int) const { return {}; }

void CNlpCtrl::SetChannelSurface(int, CPictureSurface*) {}

QSize CNlpCtrl::ChannelPictureSize(int) const { return {}; }

bool CNlpCtrl::IsChannelBlank(int) const { return true; }

void CNlpCtrl::RedrawAll() {}
