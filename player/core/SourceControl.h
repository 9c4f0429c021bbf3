#pragma once
// The recordings dialog's source side without widgets: the drive lists, the
// source kinds, opening a card (its settings sector, password and disk-head
// check) or a backup file, and the recording list every open ends in.
// GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include "player/core/PlaybackControl.h"

class SourceControl {
 public:
  using ImageSource = std::function<std::vector<std::uint8_t>()>;

  SourceControl(PlayerSession& session, PlayerUi& ui, PlaybackControl& play);
  // Where the disk-head repair takes its image from.
  void SetDiskHeadImage(ImageSource image) { m_image = std::move(image); }

  // Both drive lists from the devices present now.
  void RefreshDrives();
  // The radio buttons.
  void SetSourceKind(SourceKind kind);

  // Opens a drive by its text for play: refills the lists, switches the
  // source kind to the list that holds it, opens it.
  bool SelectSourceDrive(const std::string& text);
  // The card (settings sector, password, engine, index, disk head, the
  // card's zone as the time offset, list).
  // False when the drive is unknown or its password is refused; a refusal
  // closes whatever was open, so neither the card nor a stale list remains.
  bool OpenDriveSource(const std::string& text);
  bool OpenCardSource(const std::string& text);

  // A backup file: LoadBackupFile opens any path; OpenBackupFile only a
  // non-empty one ending ".sd" (false otherwise).
  void LoadBackupFile(const std::string& folder, const std::string& path);
  bool OpenBackupFile(const std::string& path);

  void BuildRecordingList(bool keepFilter);
  void ClearRecordingLists();
  // A click on the event-type column header.
  void CycleFilter();

  // The first backup file in `folder` (by name) whose recordings span the
  // local time `start`: it is opened as the backup-file source. False, with
  // nothing open, when no file holds it.
  bool SearchBackupFile(const std::string& folder, TimeSeconds start);

  // The combos' selections. A removable drive that does not open is tried
  // again, up to 30 times 100 ms apart, then reported.
  void OnRemovableSelected(const std::string& text);
  void OnLocalSelected(const std::string& text);

  // The disk-head repair of disk `disk` (drive text `text`): with `check`,
  // only when its partition table differs from the image's and after the
  // user agreed; without, the caller has asked. What went wrong is shown.
  // True when the head is (now) the image's.
  bool RepairHead(const std::string& text, int disk, bool check);

  // The card settings' zone into the session's time offset and the engine.
  void UpdateTimeOffset();
  // Defaults without a card, keeping the zone.
  void ResetCardSettings();

  // Why the last open listed nothing (the engine's reason), or empty.
  const std::string& LastOpenError() const { return m_lastError; }

  static constexpr int kDriveRetries = 30;
  static constexpr int kDriveRetryMs = 100;

 private:
  // The backup file's recorded blocks reach from before card time `t` to after it.
  static bool BackupFileHolds(const std::string& path, TimeSeconds t);
  bool ResolveDriveNumber(const std::string& text);
  const DriveEntry* FindListed(const std::string& text) const;
  void RetryRemovable(const std::string& text, int attempt, int generation);

  PlayerSession& m_s;
  PlayerUi& m_ui;
  PlaybackControl& m_play;
  ImageSource m_image;
  std::string m_lastError;
  bool m_passwordRefused = false;  // the last card open ended at its password prompt
  int m_selectionGeneration = 0;  // a newer selection ends the retries of an older one
};

// The first file ending ".sd" (any letter case, as the recorder's discs name
// them) in a folder, by name; empty when there is none.
std::string FirstBackupFileIn(const std::string& folder);
