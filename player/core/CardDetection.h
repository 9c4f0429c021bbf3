#pragma once
// Card detection and auto-play without widgets: a card's arrival opens and
// plays it while nothing is open, its removal lets the next one play, a
// backup file named on the command line or dropped on the window opens, and
// a disk in the older recorder's layout is offered to that recorder's own
// player. GUI thread only.

#include <set>
#include <string>

#include "platform/CardEvents.h"
#include "player/core/SourceControl.h"

class CardDetection {
 public:
  CardDetection(PlayerSession& session, PlayerUi& ui, PlaybackControl& play, SourceControl& sources);

  // A device event; the start-up scan is an arrival without a device.
  // Returns 1 (0 for an arrival ignored because a card is open).
  int OnDeviceChange(const CardEvent& event);
  // With "AutoPlayDVD" set: the first local drive with a backup file in its
  // root plays. 1 when something plays.
  int AutoPlayBackupFile(const std::string& text);
  // "-f PATH": opens and plays the file; 1 when it plays. A file that does
  // not open is reported.
  int OpenCommandLineFile(const std::string& path);
  // A file dropped on the window opens (not plays) when it is a ".sd" file.
  bool OpenDroppedFile(const std::string& path);

 private:
  bool AutoPlayList(const std::vector<DriveEntry>& list, bool removable);
  int RescanForOlderRecorder();
  // Says once per disk, until it is pulled, that this user may not read it.
  void ReportRefusedDrives(const std::vector<DriveEntry>& drives);

  PlayerSession& m_s;
  PlayerUi& m_ui;
  PlaybackControl& m_play;
  SourceControl& m_sources;
  std::set<std::string> m_olderDeclined;  // disks the user kept in this viewer
  std::set<std::string> m_refusalShown;   // disks whose refused access was told
};
