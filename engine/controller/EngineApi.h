#pragma once
// The engine's flat interface: the player drives the engine only through
// these functions. Every function but EngCreate takes the controller first.
//
// All of them are called on the user-interface thread. Results come back as
// null, false or 0; nothing is shown to the user here. A channel outside
// 0..7 is ignored (0, false or null). Only EngNextEntry and EngGetLastTrailer
// accept a null argument (entry, controller).
//
// Engine news arrives as messages posted to the notify target (index 0,
// see engine/controller/EngineMessages.h); channel pictures go to the
// channels' picture surfaces (engine/present/PictureSurface.h).

#include <cstdint>
#include <string>

#include "engine/run/RunResult.h"
#include "engine/storage/CardTime.h"
#include "engine/storage/SourceType.h"

class CNlpCtrl;
class CPictureSurface;
class EngineMessageTarget;
struct ChunkTrailer;
struct LoadedEntry;

// Lifetime. EngDestroy stops everything first.
CNlpCtrl* EngCreate();
void EngDestroy(CNlpCtrl* ctrl);

// Set-up, while the main window initialises and when settings change. The
// target and surfaces must outlive the controller (or be replaced first).
void EngSetNotifyWindow(CNlpCtrl* ctrl, EngineMessageTarget* target, int index);
void EngSetChannelWindow(CNlpCtrl* ctrl, CPictureSurface* surface, int channel);
void EngSetChannelVideo(CNlpCtrl* ctrl, bool on, int channel);
void EngSetChannelAudio(CNlpCtrl* ctrl, bool on, int channel);
// Hardware decoding; without a device the channel decodes in software.
void EngSetChannelDxva2(CNlpCtrl* ctrl, bool on, int channel);
void EngSetChannelCrop(CNlpCtrl* ctrl, int channel, int left, int top, int right, int bottom);
// speedUnit 0 km/h, 1 mile/h, 2 knot; temperatureUnit 0 Celsius, 1 Fahrenheit.
void EngSetObdUnits(CNlpCtrl* ctrl, int speedUnit, int temperatureUnit);
// Colour 0x00BBGGRR; height in picture pixels. True when the font was set.
bool EngSetObdOsdFont(CNlpCtrl* ctrl, int x, int y, std::uint32_t colour, int height, const std::string& face);
void EngSetInfoOsd(CNlpCtrl* ctrl, bool on, std::uint32_t colour);
// Seconds added to the times of the exported vehicle-data table.
void EngSetTimeOffset(CNlpCtrl* ctrl, TimeSeconds seconds);

// Source and index. EngOpenSource stops everything, closes the source and
// classifies the path ("tov2://N" for card N, or a ".sd"/".ts" file).
SourceType EngOpenSource(CNlpCtrl* ctrl, const std::string& path);
// The first listed block, or null. A source already read returns its first
// entry again without reading. Entries stay valid while the controller lives.
const LoadedEntry* EngReadIndex(CNlpCtrl* ctrl);
const LoadedEntry* EngNextEntry(CNlpCtrl* ctrl, const LoadedEntry* entry);
int EngGetEntryCount(CNlpCtrl* ctrl);
void EngResetEntryCount(CNlpCtrl* ctrl);
// The backup files played or copied one after another.
void EngClearPaths(CNlpCtrl* ctrl);
void EngAddPath(CNlpCtrl* ctrl, const std::string& path);
std::string EngGetSourcePath(CNlpCtrl* ctrl);
// Why the last open or index read failed, for a message to the user.
std::string EngGetLastError(CNlpCtrl* ctrl);
// After EngReadIndex: the entries the read left out as damaged or listed as
// missing, in words for the user; empty when the index was whole.
std::string EngGetIndexNote(CNlpCtrl* ctrl);

// Runs. A start while a run is active succeeds at once without doing
// anything; a failed start leaves no thread running. Completion of a backup
// or export arrives as WM_DATA_END with lParam -1; EngGetRunResult then
// tells whether it completed.
bool EngPlay(CNlpCtrl* ctrl, const LoadedEntry* start, int eventIndex);
bool EngBackup(CNlpCtrl* ctrl, const std::string& sdPath, const LoadedEntry* const* entries, int count);
// targetPath ending ".avi" gives one AVI (with ".srt" and ".csv") per channel.
bool EngExport(CNlpCtrl* ctrl, const std::string& targetPath, const LoadedEntry* start, int eventIndex,
               TimeSeconds startTime, TimeSeconds endTime);
// `audio`: the channel's export file gets its sound. The channel's own
// on/off and the single-channel choice are accepted and change nothing.
void EngSetChannelExportAudio(CNlpCtrl* ctrl, int channel, bool on, bool audio);
void EngSetSingleChannelExport(CNlpCtrl* ctrl, bool on);
CNlpCtrl* EngStop(CNlpCtrl* ctrl);
const LoadedEntry* EngGetStartEntry(CNlpCtrl* ctrl);
// The last backup or export: running, completed, stopped or failed (with why).
RunResult EngGetRunResult(CNlpCtrl* ctrl);

// Control while playing. Speeds: 1.0 normal, negative backward, 1.1 and -1.1
// one picture forward or back (then paused). Volume in hundredths of a
// decibel, 0 full, below -2699 silent.
void EngSetSpeed(CNlpCtrl* ctrl, double speed);
void EngPause(CNlpCtrl* ctrl, bool paused);
void EngSeek(CNlpCtrl* ctrl, TimeSeconds time);
void EngSetVolume(CNlpCtrl* ctrl, int volume, int channel);
void EngTimerTick(CNlpCtrl* ctrl, int seconds);
// The pending seek target, else the time of the channel's last picture.
TimeSeconds EngGetPlayTime(CNlpCtrl* ctrl, int channel);
void EngRedrawAll(CNlpCtrl* ctrl);

// Views and telemetry.
int EngGetVideoWidth(CNlpCtrl* ctrl, int channel);
int EngGetVideoHeight(CNlpCtrl* ctrl, int channel);
bool EngIsChannelBlank(CNlpCtrl* ctrl, int channel);
bool EngGetLastTrailer(CNlpCtrl* ctrl, ChunkTrailer* out);
// Saves every channel's current picture as prefix + (1..8) + ".bmp" (".jpg"
// when jpeg is non-zero); channels without a picture are skipped. 0 for an
// empty prefix, folders that cannot be made or a file that cannot be written
// (EngGetLastError names it; the other channels are saved), else 1.
int EngSnapshot(CNlpCtrl* ctrl, int jpeg, int spare, std::uint32_t colour, const std::string& prefix);
int EngSnapshotWithCaptions(CNlpCtrl* ctrl, int jpeg, int spare, std::uint32_t colour, const std::string& prefix,
                            const std::string& text1, const std::string& text2, const std::string& text3);
// True when disk N is in the older recorder's layout.
bool EngProbeCard(CNlpCtrl* ctrl, int drive);
