#pragma once
// The state the main window, the recordings dialog and card detection share:
// the engine controller, the open card or backup file, the card's settings
// and password state, and the listed recordings. GUI thread only.

#include <string>

#include "config/core/CardSettings.h"
#include "engine/controller/EngineApi.h"
#include "platform/DriveList.h"
#include "player/core/IndexWalker.h"
#include "player/core/RecordingList.h"

enum class SourceKind { Removable = 0, BackupFile = 1, LocalDisk = 2 };

struct PlayerSession {
  CNlpCtrl* ctrl = nullptr;

  // The open card; -1 and empty for a backup file or nothing.
  int cardDisk = -1;
  std::string cardRootPath;
  CardSettingsBlock cardSettings{};
  // A card password check passed since start-up or since the last refusal.
  bool passwordPassed = false;
  TimeSeconds timeOffset = 0;  // added to card times for display

  RecordingList recordings;
  int currentRecording = -1;
  // The open source's refused pictures were reported.
  bool pictureRefusalShown = false;

  // The recordings dialog's source side.
  SourceKind sourceKind = SourceKind::BackupFile;
  DriveLists drives;
  std::string removableText;   // the removable combo's selection, "" for none
  std::string localText;       // the local combo's selection, "" for none
  std::string backupFilePath;  // the open backup file, "" for none
  std::string browseFolder;
  std::string backupFolder;  // where backups and exports go

  // Card detection.
  std::string selectedDriveText;
  std::string autoPlayedDriveText;
  // The format tool is open: an arriving card is not opened, since it may
  // be the one about to be rewritten.
  bool formatToolOpen = false;

  // A backup or export of the recordings dialog runs; a raw backup's end is
  // still to be reported.
  bool backupBusy = false;
  bool backupReport = false;

  IndexWalker Walker() const {
    return {[c = ctrl] { return EngReadIndex(c); }, [c = ctrl](const LoadedEntry* e) { return EngNextEntry(c, e); }};
  }
  bool HasSource() const { return cardDisk != -1 || !backupFilePath.empty(); }
};
