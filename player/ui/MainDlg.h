#pragma once
// The main window: owner of the engine controller, the eight channel
// windows, the play controls, the lists and the child dialogs. It is drawn
// in one of three fixed-size UI modes, with four or eight channel windows.
//
// Everything here runs on the GUI thread. The engine's threads reach it only
// through queued window messages (see EngineMessagePump) and the channel
// windows' picture surfaces.

#include <QHash>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "engine/storage/CardTime.h"
#include "player/core/MainLayout.h"
#include "player/core/PlayerSession.h"
#include "player/core/PlayerUi.h"
#include "player/skin/VxSkinDialog.h"

class CBitmapSlider;
class CCardWatcher;
class CardDetection;
class IBlockEventSource;
class PlaybackControl;
class QTimer;
class SourceControl;
class CDigiStatic;
class CDiskDlg;
class CFormatDlg;
class CMapDlg;
class CCompassView;
class CGsensorChart;
class CSpeedUnitPicture;
class CTimelinePanel;
class TrailerHandler;
class CNlpCtrl;
class CPanelDlg;
class CVxSkinButton;
class CVxSkinSldButton;
class CVxSkinSldButton2;
class EngineMessagePump;
class IOdlg;
class QTreeWidget;
class WindowMessageEvent;

// A device arrived (the start-up scan passes this too).
inline constexpr unsigned kDeviceArrival = 0x8000;

struct ScreenSize {
  int width = 0, height = 0;
};

class CMainDlg : public CVxSkinDialog, public PlayerUi {
  Q_OBJECT

 public:
  // arguments: the command line after the program name. screen: the size the
  // UI mode is fitted to; empty for the primary screen's.
  explicit CMainDlg(QStringList arguments = {}, ScreenSize screen = {}, QWidget* parent = nullptr);
  ~CMainDlg() override;

  // Builds the window, in the order the program relies on; false (and an
  // empty window) when the engine cannot be created.
  bool OnInitDialog();
  // Stops playback, the timer and the engine, then the child windows.
  void DestroyWindow();

  // Layout.
  void SetChannelLayout(int value);
  ChannelLayoutResult ComputeChannelLayout(int layout);
  int ChannelLayout() const { return m_channelLayout; }
  int ConfiguredUiMode() const { return m_configuredUiMode; }
  int EffectiveUiMode() const { return m_uiMode; }
  int CurrentBackground() const { return m_background; }
  LayoutRect ViewCell() const { return m_viewCell; }
  int HitTestChannelCell(int x, int y) const;

  // Channel windows.
  CPanelDlg* ChannelWindow(int channel) const;
  void RefreshChannelWindows();
  void OnVideoSizeChanged(int channel);
  void OnChannelShow(int channel, bool show);
  void OnDataEnd(qintptr channel);
  void OnTrailerReady();
  // The speedometer, the G-sensor chart and the compass from the map view's
  // fix and the sample window. While the recordings list stands in the view
  // cell the speedometer keeps what it shows.
  void RedrawInstruments();
  void OnChannelWindowDocked(CPanelDlg*) {}
  void OnChannelWindowFullScreen(CPanelDlg*) {}
  bool KeepRatio() const { return m_keepRatio; }

  // Controls by identifier (null for one the window does not have).
  QWidget* Control(int id) const { return m_controls.value(id, nullptr); }
  CVxSkinButton* SkinButton(int id) const;
  CVxSkinSldButton* PositionSlider() const { return m_positionSlider; }
  CVxSkinSldButton* SpeedSlider() const { return m_speedSlider; }
  CVxSkinSldButton2* MarkBar() const { return m_markBar; }
  CBitmapSlider* VolumeSlider() const { return m_volumeSlider; }

  // State other windows read.
  CNlpCtrl* Controller() const { return m_ctrl; }
  EngineMessagePump* MessageTarget() const { return m_pump.get(); }
  int CardDiskNumber() const { return m_session.cardDisk; }
  bool HasCardDisk() const { return m_session.cardDisk != -1; }
  TimeSeconds TimeOffset() const { return m_session.timeOffset; }
  int VolumeIndex() const;
  bool IsSliderDragged() const;
  // The play state and sources the windows share, and their logic.
  PlayerSession& Session() { return m_session; }
  PlaybackControl& Playback() { return *m_play; }
  SourceControl& Sources() { return *m_sources; }
  QTreeWidget* RecordList() const { return m_recordList; }
  CardDetection& Detection() { return *m_detect; }
  CDiskDlg* DiskDlg() const { return m_diskDlg; }
  CMapDlg* MapDlg() const { return m_mapDlg; }
  TrailerHandler& Trailers() { return *m_trailers; }
  CTimelinePanel* Timeline() const { return m_timeline; }
  CGsensorChart* Chart() const { return m_chart; }
  CCompassView* Compass() const { return m_compass; }
  CSpeedUnitPicture* SpeedUnitPicture() const { return m_speedUnitPicture; }
  // 0 km/h, 1 mph, 2 knots: the card settings' unit, which the overlay uses too.
  int SpeedUnit() const { return static_cast<int>(m_session.cardSettings.speedUnit); }
  // The card password check on `block` (null: the open card's settings),
  // the prompt over `parent` (null: this window); and the disk-head repair.
  // For the windows that prepare cards.
  bool CheckPlaybackPassword(const CardSettingsBlock* block = nullptr, QWidget* parent = nullptr);
  bool RepairCardHead(const std::string& driveText, int disk, bool check);
  bool SelectSourceDrive(const std::string& driveText);
  bool IsSourceRemovable() const { return m_session.sourceKind == SourceKind::Removable; }
  bool IsSourceBackupFile() const { return m_session.sourceKind == SourceKind::BackupFile; }
  bool IsSourceLocalDisk() const { return m_session.sourceKind == SourceKind::LocalDisk; }
  // The configuration dialog's view of the window: the cameras' register
  // values and the units of the overlay and the subtitles.
  const std::array<std::array<int, 5>, 2>& CameraValues() const { return m_cameraValues; }
  int TemperatureUnit() const { return m_temperatureUnit; }
  // The Configuration and Wi-Fi commands (modal dialogs).
  void OnConfiguration();
  void OnWifiSetting();
  // Card arrival and removal come from this source (udev by default).
  void WatchCards(std::unique_ptr<IBlockEventSource> source);
  int CommandLineScans() const { return m_commandLineScans; }

  // Commands and handlers.
  void OnCommand(int id);
  void OnSkinSliderPressed(int kind, std::int64_t value);
  void OnSliderMoving(int position);
  void OnTimer(int id);
  void NoteUserActivity() override;
  void SyncRecordListSelection() override;
  // Plays a backup file named on the command line; 1 when it plays.
  int OpenCommandLineFile(const QString& path);
  // Opens and plays the open source from its first entry.
  bool OpenSourceForPlay();
  // A card's arrival or removal; the start-up scan passes an arrival.
  int OnDeviceChange(unsigned event);
  // Starts the older recorder's own player when it is installed; the
  // program then closes in order. False when it is missing or does not start.
  bool LaunchOlderPlayer() override;
  bool LaunchedOlderPlayer() const { return m_launchedOlderPlayer; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

  // PlayerUi: what the play logic asks of the windows.
  std::optional<Credentials> AskCardPassword() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void Defer(int ms, std::function<void()> fn) override;
  void ShowPlayViews() override;
  void StopPlayViews() override;
  void ClearGsensorSamples() override;
  void ResetMapTrack() override;
  void FollowPlaybackTime(TimeSeconds localTime) override;
  void FetchTelemetry() override;
  void PlayControlsChanged() override;
  bool ChannelWindowVisible(int channel) override;
  GpsFix LastFix() override;
  std::string SnapshotFolder() override;
  void OpenFolder(const std::string& folder) override;
  void StartStepRepeat() override;
  void RecordingsChanged() override;
  void SelectRecordingRow(int row) override;
  void DrivesChanged() override;
  void SetRecordingsDialogVisible(bool visible) override;
  void SetRecordingsDialogMode(int mode) override;
  void SetRangePicker(bool end, TimeSeconds localTime) override;
  void SetBackupProgress(int percent) override;
  void BackupFinished() override;
  void SetCaption(const std::string& text) override;
  void TimelineChanged() override;
  void SpeedUnitChanged() override;

 private:
  void ChooseUiMode();
  bool CreateEngine();
  void ApplyEngineSettings();
  void CreateChannelWindows();
  void CreateControls();
  void CreateLists();
  void ApplySkinTable();
  void PlaceModeControls();
  void ApplyStartLayout();
  void RunCommandLine();
  void DispatchWindowMessage(const WindowMessageEvent& m);
  void CreatePlayback();
  bool PlaybackCommand(int id);
  bool FrameButtonHeld(int id) const;
  void OnRecordListDoubleClicked();
  void CreateInstruments();
  void PlaceInstruments();
  // After a view command: whether the recordings list now stands in the view cell.
  void UpdateSpeedometerHidden();
  // The format tool, modal; the source is closed first and the card's
  // number forgotten after.
  void RunFormatTool();
  void RunRefreshPass();
  void OnMapCommand();
  void OnDitMapCommand();
  void ConnectMapView();
  void ApplyUnits(int speedUnit, int temperatureUnit);
  bool HandleKey(QKeyEvent* e);

  // Fixed at construction.
  const QStringList m_arguments;
  const ScreenSize m_screen;

  // GUI thread only.
  CNlpCtrl* m_ctrl = nullptr;
  std::unique_ptr<EngineMessagePump> m_pump;
  std::array<CPanelDlg*, kChannelCount> m_channels{};
  CDiskDlg* m_diskDlg = nullptr;
  IOdlg* m_ioDlg = nullptr;
  CFormatDlg* m_formatDlg = nullptr;  // while the format tool is open, for the timer
  CMapDlg* m_mapDlg = nullptr;
  QHash<int, QWidget*> m_controls;
  CVxSkinSldButton* m_positionSlider = nullptr;
  CVxSkinSldButton* m_speedSlider = nullptr;
  CVxSkinSldButton* m_volumeSkinSlider = nullptr;
  CVxSkinSldButton* m_volumePercentSlider = nullptr;
  CVxSkinSldButton2* m_markBar = nullptr;
  CBitmapSlider* m_volumeSlider = nullptr;
  CDigiStatic* m_speedReadout = nullptr;
  CSpeedUnitPicture* m_speedUnitPicture = nullptr;
  CGsensorChart* m_chart = nullptr;
  CCompassView* m_compass = nullptr;
  CTimelinePanel* m_timeline = nullptr;
  std::unique_ptr<TrailerHandler> m_trailers;
  QTreeWidget* m_recordList = nullptr;
  QTreeWidget* m_settingsList = nullptr;

  int m_configuredUiMode = 0;
  int m_uiMode = 0;
  double m_scale = 1.0;
  bool m_noMark = false;
  bool m_keepRatio = true;
  int m_channelLayout = 8;
  int m_background = 0;
  LayoutRect m_viewCell;
  bool m_mapReplay = false;
  // The recordings list stands in the view cell: the speed digits and the
  // unit picture keep what they show until a view command clears it.
  bool m_speedometerHidden = false;

  PlayerSession m_session;
  std::unique_ptr<PlaybackControl> m_play;
  std::unique_ptr<SourceControl> m_sources;
  std::unique_ptr<CardDetection> m_detect;
  CCardWatcher* m_cardWatcher = nullptr;
  QTimer* m_stepTimer = nullptr;  // the frame-step repeat while a step button is held
  QWidget* m_promptParent = nullptr;  // where the next password prompt opens, null: here
  int m_temperatureUnit = 0;
  bool m_configBusy = false;
  bool m_someChannelBlank = false;
  bool m_refreshRepeat = false;
  bool m_destroyed = false;
  bool m_launchedOlderPlayer = false;
  int m_timerId = 0;
  int m_commandLineScans = 0;
  std::array<std::array<int, 5>, 2> m_cameraValues{};  // the cameras' sensitivity registers

  static constexpr int kVolumeIndexFull = 27;
  // The channel windows are checked again this long after a play starts, by
  // when the channels that have pictures have shown their first one.
  static constexpr int kRefreshDelayMs = 3000;
};
