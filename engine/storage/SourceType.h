#pragma once
// The kind of a source path. Only cards and backup files can be played,
// backed up or exported; the other codes exist so that paths are classified
// the same way everywhere and then refused.

enum SourceType : int {
  kSourceNone = 0,
  kSourceFile = 1,
  kSourceAvi = 2,
  kSourceUdp = 3,
  kSourceHttp = 4,
  kSourceStream = 5,
  kSourceMcast = 6,
  kSourceRmtp = 7,
  kSourceMjpgUri = 8,
  kSourceMjpgFile = 9,
  kSourceRec = 10,
  kSourceCard = 11,    // "tov2://N"
  kSourceSdFile = 12,  // ".sd"
  kSourceTsFile = 13,  // ".ts", read as ".sd"
};

[[nodiscard]] inline bool IsBackupFileType(SourceType t) { return t == kSourceSdFile || t == kSourceTsFile; }
[[nodiscard]] inline bool IsPlayableType(SourceType t) { return t == kSourceCard || IsBackupFileType(t); }
