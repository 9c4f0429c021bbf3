/*
 * Builds the main window in the chosen UI mode, holds the engine handle and routes clicks,
 * messages and timer ticks. OnInitDialog creates the engine first, then the controls, channel
 * windows, playback and dialogs, and ends with the command line. Afterwards button clicks arrive
 * in OnCommand, engine and slider messages in event and DispatchWindowMessage, and the one-second
 * tick in OnTimer; much of this is forwarded to playback, the backup control or card detection.
 * DestroyWindow takes it down in a fixed order, the engine before the channel windows it draws
 * into, and is reached from reject, closeEvent and the destructor.
 */
#include "player/ui/MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include "config/core/TimeZones.h"
#include "engine/controller/EngineApi.h"
#include "engine/controller/EngineMessages.h"
#include "player/core/AppConfig.h"
#include "player/core/CardDetection.h"
#include "player/core/CardWatcher.h"
#include "player/core/PlaybackControl.h"
#include "player/core/SourceControl.h"
#include "player/core/TrailerHandler.h"
#include "player/skin/BitmapSlider.h"
#include "player/skin/DigiStatic.h"
#include "player/skin/VxSkinButton.h"
#include "player/skin/VxSkinSldButton.h"
#include "player/skin/VxSkinSldButton2.h"
#include "player/skin/WindowMessage.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/ControlIds.h"
#include "player/ui/DiskDlg.h"
#include "player/ui/EngineMessagePump.h"
#include "player/ui/FormatDlg.h"
#include "player/ui/IoDlg.h"
#include "player/ui/LayoutRectQt.h"
#include "player/ui/MapDlg.h"
#include "player/ui/OlderPlayer.h"
#include "player/ui/PanelDlg.h"

namespace {

constexpr int kTimerId1 = 1;


// The local time zone's standard offset in whole hours, as seconds: card
// times never carry daylight saving, so neither does what is added to them.
TimeSeconds LocalZoneOffset() {
  // The division drops the part of an hour, toward zero: a bias of -19800 gives 19800, then 5,
  // then 18000 seconds; a bias of 12600 gives -3 hours, so -10800.
  const long seconds = -TimeZoneBias();
  return static_cast<TimeSeconds>(seconds / 3600) * 3600;
}

}  // namespace

// Only stores what it is given and prepares the zone table and icon; engine and controls come in
// OnInitDialog, which can report failure.
CMainDlg::CMainDlg(QStringList arguments, ScreenSize screen, QWidget* parent)
    : CVxSkinDialog(parent), m_arguments(std::move(arguments)), m_screen(screen) {
  // The local zone's rows of the zone tables, before any card's zone is read.
  InitTimeZoneTable();
  setWindowIcon(QIcon(QPixmap(":/skin/128.png")));
}

// Does nothing more when reject or closeEvent already tore the window down.
CMainDlg::~CMainDlg() { DestroyWindow(); }

// ---- initialisation -------------------------------------------------------

bool CMainDlg::OnInitDialog() {
  hide();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // The mode comes first: it picks the skin table, the backgrounds and the geometry used by the
  // steps below.
  ChooseUiMode();
  setWindowIcon(QIcon(QPixmap(":/skin/128.png")));
  if (!CreateEngine()) return false;
  ApplyEngineSettings();
  m_noMark = g_appConfig.Get(cfg::kIsNoMark) == 1;
  m_keepRatio = g_appConfig.Get(cfg::kKeepRatio) != 0;
  SetBackgroundBitmap(m_noMark ? UiMode(m_uiMode).background8NoMark : UiMode(m_uiMode).background8);
  setWindowTitle(Tr("TOVRIN PLAYER"));
  CreateControls();
  CreateChannelWindows();
  CreatePlayback();
  // The dialog is given references to the sources and playback objects, so both have to exist by
  // now and outlive its use of them.
  m_diskDlg = new CDiskDlg(this, m_session, *m_sources, *m_play);
  m_ioDlg = new IOdlg(this);
  m_mapDlg = new CMapDlg(this);
  ConnectMapView();
  CreateInstruments();
  CreateLists();
  ApplySkinTable();
  PlaceModeControls();
  // Started only now because OnTimer uses m_play and m_diskDlg without a null check.
  m_timerId = startTimer(1000);
  const UiModeInfo& mode = UiMode(m_uiMode);
  setFixedSize(mode.width, mode.height);
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - QPoint(mode.width / 2, mode.height / 2));
  ApplyStartLayout();
  m_positionSlider->SetRange(0, 100);
  m_markBar->SetRange(0, 1);
  // Installed on the application, since a channel panel that has become a window of its own gets
  // its key presses outside this one. DestroyWindow removes it.
  qApp->installEventFilter(this);
  // A watcher set up before this call is kept; only without one is the system's source opened, and
  // a failure there is logged, not fatal.
  if (!m_cardWatcher) {
    std::string why;
    WatchCards(MakeSystemBlockEventSource(&why));
    if (!why.empty()) qWarning("%s", why.c_str());
  }
  RunCommandLine();
  return true;
}

void CMainDlg::ChooseUiMode() {
  m_configuredUiMode = g_appConfig.Get(cfg::kUiMode);
  g_appConfig.SetUiMode(m_configuredUiMode);
  ScreenSize screen = m_screen;
  // A size given to the constructor is used as it is; a width of 0 or less means the primary
  // screen, or 1920 by 1080 when there is none.
  if (screen.width <= 0) {
    const QScreen* s = QGuiApplication::primaryScreen();
    screen = s ? ScreenSize{s->geometry().width(), s->geometry().height()} : ScreenSize{1920, 1080};
  }
  // A mode outside the three tables is drawn as mode 0; the configured value
  // is still what is written back at exit.
  m_uiMode = ClampUiMode(AdaptUiModeToScreen(ClampUiMode(m_configuredUiMode), screen.width, screen.height));
  m_scale = UiMode(m_uiMode).scale;
}

bool CMainDlg::CreateEngine() {
  m_ctrl = EngCreate();
  // CreateChannelWindows hands the engine a bare pointer to the pump, so DestroyWindow destroys
  // the engine while the pump still exists.
  if (m_ctrl) m_pump = std::make_unique<EngineMessagePump>(this);
  return m_ctrl != nullptr;
}

void CMainDlg::ApplyEngineSettings() {
  if (g_appConfig.Get(cfg::kShowOsdTime) != 0) EngSetInfoOsd(m_ctrl, true, 255);
  if (g_appConfig.Get(cfg::kShowEdr) != 0)
    EngSetObdOsdFont(m_ctrl, g_appConfig.Get(cfg::kShowEdrLeft), g_appConfig.Get(cfg::kShowEdrTop),
                     static_cast<std::uint32_t>(g_appConfig.Get(cfg::kShowEdrColor)),
                     g_appConfig.Get(cfg::kShowEdrFontSize), g_appConfig.Get(cfg::kShowEdrFontName));
  // Until a card's settings are read, the unit is the one last configured.
  m_session.cardSettings.speedUnit = static_cast<std::uint32_t>(g_appConfig.Get(cfg::kSetEdrSpeed));
  m_temperatureUnit = g_appConfig.Get(cfg::kSetEdrTemperature);
  EngSetObdUnits(m_ctrl, SpeedUnit(), m_temperatureUnit);
  // No card settings yet: the local zone's whole hours.
  m_session.timeOffset = LocalZoneOffset();
  EngSetTimeOffset(m_ctrl, m_session.timeOffset);
}

void CMainDlg::CreateChannelWindows() {
  // The eight-channel layout only gives each panel a first place to dock; ApplyStartLayout sets
  // the layout the user gets.
  const ChannelLayoutResult provisional = ::ComputeChannelLayout(m_uiMode, 8, m_noMark);
  for (int c = 0; c < kChannelCount; ++c) {
    auto* panel = new CPanelDlg(this, c);
    panel->SetDockRect(ToQRect(provisional.rects[c]));
    panel->DockChannelWindow();
    panel->hide();
    m_channels[c] = panel;
    EngSetNotifyWindow(m_ctrl, m_pump.get(), c);
    EngSetChannelWindow(m_ctrl, panel->Surface(), c);
    // The engine counts channels from 0, the configuration from 1: c = 0 reads the settings of
    // channel 1.
    EngSetChannelAudio(m_ctrl, cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kEnableAudio) != 0, c);
    EngSetChannelVideo(m_ctrl, cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kEnableVideo) != 0, c);
    EngSetChannelDxva2(m_ctrl, cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kEnableDxva2) != 0, c);
    EngSetChannelCrop(m_ctrl, c, cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kCutLeft),
                      cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kCutTop),
                      cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kCutRight),
                      cfg::ReadChannelInt(g_appConfig, c + 1, cfg::kCutBottom));
  }
  for (int camera = 1; camera <= 2; ++camera) m_cameraValues[camera - 1] = cfg::ReadCameraValues(g_appConfig, camera);
}

void CMainDlg::CreateControls() {
  // The table decides which controls are made here: four ids become sliders, any other row becomes
  // a button whose click goes to OnCommand. m_controls keeps them by id, and ApplySkinTable later
  // relies on finding each row there.
  for (const SkinRow& row : SkinTable(m_uiMode)) {
    QWidget* w = nullptr;
    switch (row.id) {
      case kIdPositionSlider: w = m_positionSlider = new CVxSkinSldButton(this); break;
      case kIdSpeedSlider: w = m_speedSlider = new CVxSkinSldButton(this); break;
      case kIdVolumeSkinSlider: w = m_volumeSkinSlider = new CVxSkinSldButton(this); break;
      case kIdMarkBar: w = m_markBar = new CVxSkinSldButton2(this); break;
      default: {
        auto* b = new CVxSkinButton(this);
        connect(b, &QAbstractButton::clicked, this, [this, id = row.id] { OnCommand(id); });
        w = b;
      }
    }
    w->setObjectName(QString::number(row.id));
    m_controls.insert(row.id, w);
  }
  // The controls from here on are made outside the loop and entered in m_controls by hand, so they
  // can be looked up by id as well.
  m_volumePercentSlider = new CVxSkinSldButton(this);
  m_volumePercentSlider->SetKind(kSliderVolumePercent);
  m_volumePercentSlider->SetRange(0, 100);
  m_volumePercentSlider->hide();
  m_controls.insert(kIdVolumePercentSlider, m_volumePercentSlider);
  m_volumeSlider = new CBitmapSlider(this, kIdVolumeSlider);
  m_controls.insert(kIdVolumeSlider, m_volumeSlider);
  m_speedReadout = new CDigiStatic(this);
  m_speedReadout->SetColor(0x101018, 0x00FF00);
  m_speedReadout->SetText("000");
  m_controls.insert(kIdSpeedReadout, m_speedReadout);
}

// The lists in the skin's colours.
constexpr char kListStyle[] =
    "QTreeWidget { background: #0b0d10; color: #c9d1d9; border: 1px solid #2c333e;"
    " selection-background-color: #1d5f86; }"
    "QHeaderView::section { background: #1b2028; color: #8a96a4; border: 0; border-right: 1px solid #2c333e;"
    " padding: 2px 4px; }";

void CMainDlg::CreateLists() {
  m_settingsList = new QTreeWidget(this);
  m_settingsList->setStyleSheet(kListStyle);
  m_settingsList->setHeaderLabels({Tr("Setting"), Tr("Value")});
  m_settingsList->setRootIsDecorated(false);
  for (const char* name : {"Video Format", "Video Quality", "Video Frame Rate", "Car Type", "G-sensor Sensitivity",
                           "Audio Recording"})
    new QTreeWidgetItem(m_settingsList, {Tr(name), QString()});
  m_settingsList->header()->resizeSection(0, 190);
  m_settingsList->header()->resizeSection(1, 190);
  m_settingsList->hide();  // only its view button, which is never shown, would show it
  m_controls.insert(kIdSettingsList, m_settingsList);

  m_recordList = new QTreeWidget(this);
  m_recordList->setStyleSheet(kListStyle);
  m_recordList->setHeaderLabels({Tr("RECORD TIME"), Tr("TIME END"), Tr("Total Times")});
  m_recordList->setRootIsDecorated(false);
  m_recordList->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int col = 0; col < 3; ++col) m_recordList->header()->resizeSection(col, 127);
  m_recordList->setGeometry(QRect(8, 12, 252, 410).adjusted(0, 0, 0, 0));
  connect(m_recordList, &QTreeWidget::itemDoubleClicked, this, [this] { OnRecordListDoubleClicked(); });
  m_controls.insert(kIdRecordList, m_recordList);
}

void CMainDlg::ApplySkinTable() {
  for (const SkinRow& row : SkinTable(m_uiMode)) {
    QWidget* w = m_controls.value(row.id);
    // w is used unchecked: CreateControls has to have run with the same UI mode, or a row would
    // have no widget.
    w->setGeometry(ToQRect(row.rect));
    // Sliders fail this cast and get no table bitmap; PlaceModeControls gives them their thumbs.
    if (auto* b = qobject_cast<CVxSkinButton*>(w)) b->SetSkin(row.bitmap);
    w->setToolTip(Tr(row.key));
  }
  Control(kIdMarkIn)->hide();
  Control(kIdMarkOut)->hide();
}

void CMainDlg::PlaceModeControls() {
  const ModeGeometry& g = Geometry(m_uiMode);
  m_speedReadout->setGeometry(ToQRect(g.speedReadout));
  m_speedReadout->SetText("000");
  m_positionSlider->SetThumbBitmap(g.positionThumb);
  m_positionSlider->SetKind(kSliderPosition);
  m_markBar->SetThumbBitmaps(g.markStartThumb, g.markEndThumb);
  m_markBar->SetKind(kSliderMarkBar);
  m_markBar->hide();
  // Kind, range and position are set only if the thumb picture was accepted; the slider is hidden
  // either way.
  if (m_volumeSkinSlider->SetThumbBitmap(kSkinVolumeThumb)) {
    m_volumeSkinSlider->SetKind(kSliderVolume);
    m_volumeSkinSlider->SetRange(0, kVolumeSteps);
    m_volumeSkinSlider->SetPos(0);
  }
  m_volumeSkinSlider->hide();
  m_speedSlider->SetThumbBitmap(g.speedThumb);
  m_speedSlider->SetKind(kSliderSpeed);
  // Thirteen positions with 6 in the middle, so the slider starts with six steps on each side.
  m_speedSlider->SetRange(0, 12);
  m_speedSlider->SetPos(6);
  m_volumeSlider->setGeometry(ToQRect(g.volumeSlider));
  m_volumeSlider->SetBitmapChannel(g.volumeChannel, g.volumeActive);
  m_volumeSlider->SetRange(0, kVolumeSteps);
  m_volumeSlider->SetPos(kVolumeIndexFull);
  m_volumeSlider->SetPageSize(10);
  PlaceInstruments();
}

void CMainDlg::ApplyStartLayout() {
  Control(kIdLayout4)->hide();
  Control(kIdLayout8)->hide();
  // With the four-channel setting on, both layout buttons stay hidden and the layout is fixed at
  // 4; otherwise the configured value is used.
  if (g_appConfig.Get(cfg::kOnly4Channel) != 0) {
    SetChannelLayout(4);
    return;
  }
  Control(kIdLayout4)->show();
  Control(kIdLayout8)->show();
  SetChannelLayout(g_appConfig.Get(cfg::kChannel84));
}

void CMainDlg::RunCommandLine() {
  bool any = false;
  // An -f followed by a path opens that file, and the path is then passed over for having no dash.
  // An -f at the end does nothing. Another dash argument, such as -x, asks for a card scan each
  // time it occurs. An argument without a dash only counts as present, which keeps the scan after
  // the loop from running; that one is for an empty command line.
  for (int i = 0; i < m_arguments.size(); ++i) {
    const QString& arg = m_arguments[i];
    any = true;
    if (!arg.startsWith('-')) continue;
    if (arg.size() >= 2 && (arg[1] == 'F' || arg[1] == 'f')) {
      // The path is looked at again as an argument of its own.
      if (i + 1 < m_arguments.size() && OpenCommandLineFile(m_arguments[i + 1]) == 1)
        m_diskDlg->SelectBackupFileSource();
      continue;
    }
    OnDeviceChange(kDeviceArrival);
  }
  if (!any) OnDeviceChange(kDeviceArrival);
}

// ---- tear-down ------------------------------------------------------------

void CMainDlg::DestroyWindow() {
  // Runs once however many of its callers arrive: reject and closeEvent call it, and the
  // destructor does again.
  if (m_destroyed) return;
  m_destroyed = true;
  qApp->removeEventFilter(this);
  delete m_cardWatcher;
  m_cardWatcher = nullptr;
  if (m_stepTimer) m_stepTimer->stop();
  // The engine is stopped while the windows and dialogs it feeds still exist; m_ctrl becomes null
  // below, which OnTimer checks.
  if (m_ctrl) EngStop(m_ctrl);
  if (m_timerId) killTimer(m_timerId);
  m_timerId = 0;
  // The engine goes first: its threads present into the channel windows.
  if (m_ctrl) EngDestroy(m_ctrl);
  m_ctrl = nullptr;
  // Looping by reference writes the nulls back into m_channels, so ChannelWindow answers null
  // afterwards instead of a dangling pointer.
  for (CPanelDlg*& panel : m_channels) {
    delete panel;
    panel = nullptr;
  }
  // As children these dialogs would be deleted by QWidget's destructor anyway; here they go while
  // this object's members, such as the session they refer to, still exist.
  delete m_diskDlg;
  m_diskDlg = nullptr;
  delete m_mapDlg;
  m_mapDlg = nullptr;
}

void CMainDlg::reject() {
  // The format tool or the configuration dialog being open keeps the window.
  if (m_session.formatToolOpen || m_configBusy) return;
  DestroyWindow();
  CVxSkinDialog::reject();
}

void CMainDlg::closeEvent(QCloseEvent* e) {
  // The same refusal as in reject, needed here because DestroyWindow must not run for a close that
  // is then ignored.
  if (m_session.formatToolOpen || m_configBusy) {
    e->ignore();
    return;
  }
  DestroyWindow();
  CVxSkinDialog::closeEvent(e);
}

// ---- messages, keys, timer, paint ----------------------------------------

bool CMainDlg::event(QEvent* e) {
  // Window messages end here, the unknown ones too; other events go to the base class.
  if (const WindowMessageEvent* m = AsWindowMessage(e)) {
    DispatchWindowMessage(*m);
    return true;
  }
  return CVxSkinDialog::event(e);
}

void CMainDlg::DispatchWindowMessage(const WindowMessageEvent& m) {
  switch (m.message()) {
    // For the skin sliders wParam is the slider's kind; for channel messages lParam is the
    // channel.
    case WM_SKINSLIDER_PRESSED: OnSkinSliderPressed(static_cast<int>(m.wParam()), m.lParam()); break;
    case WM_SKINSLIDER_RELEASED: m_play->OnSliderReleased(int(m.wParam()), m.lParam()); break;
    case WM_SKINSLIDER_MOVING: m_play->OnSliderMoving(int(m.wParam()), m.lParam()); break;
    case WM_SLIDER_MOVING: OnSliderMoving(static_cast<int>(m.lParam())); break;
    case WM_VIDEO_SIZE_CHANGED: OnVideoSizeChanged(static_cast<int>(m.lParam())); break;
    case WM_CHANNEL_SHOW: OnChannelShow(static_cast<int>(m.lParam()), true); break;
    case WM_CHANNEL_HIDE: OnChannelShow(static_cast<int>(m.lParam()), false); break;
    case WM_DATA_END: OnDataEnd(m.lParam()); break;
    case WM_PICTURE_REFUSED: m_play->OnPictureRefused(int(m.lParam())); break;
    case WM_TRAILER_READY: OnTrailerReady(); break;
    default: break;
  }
}

bool CMainDlg::HandleKey(QKeyEvent* e) {
  if (e->key() == Qt::Key_F3) {
    LaunchOlderPlayer();
    return false;  // processed normally as well
  }
  return e->key() == Qt::Key_Space;  // swallowed: no button is pressed by it
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
    QWidget* w = static_cast<QWidget*>(watched);
    // The filter sees key presses of the whole application. Only this window with its children,
    // and channel panels that are windows of their own, count; in the other dialogs Space and F3
    // keep their usual effect.
    const bool ours = w->window() == this || qobject_cast<CPanelDlg*>(w->window()) != nullptr;
    if (ours && HandleKey(static_cast<QKeyEvent*>(e))) return true;
  }
  return CVxSkinDialog::eventFilter(watched, e);
}

void CMainDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space) return;
  CVxSkinDialog::keyPressEvent(e);
}

void CMainDlg::timerEvent(QTimerEvent* e) {
  if (e->timerId() == m_timerId) OnTimer(kTimerId1);
}

void CMainDlg::OnTimer(int id) {
  // Comes before the engine check, so the bar moves even without an engine.
  if (m_formatDlg) m_formatDlg->UpdateProgress();
  if (!m_ctrl) return;
  // Channels still without pictures: look again every second.
  if (m_someChannelBlank) RunRefreshPass();
  m_play->OnTimer(id, FrameButtonHeld(kIdPrevFrame) || FrameButtonHeld(kIdNextFrame));
  m_diskDlg->Backups().OnTimer();
}

// A repaint only draws; the timer's work stays with the timer. The
// instruments and the timelines are widgets that paint themselves.
void CMainDlg::paintEvent(QPaintEvent* e) { CVxSkinDialog::paintEvent(e); }

void CMainDlg::OnDataEnd(qintptr channel) {
  // The backup control is asked first; playback hears of the end only if it answers false.
  if (!m_diskDlg->Backups().OnDataEnd(int(channel))) m_play->OnDataEnd(int(channel));
}

void CMainDlg::OnTrailerReady() {
  if (m_trailers) m_trailers->OnTrailerReady();
}

// ---- commands ---------------------------------------------------------------

CVxSkinButton* CMainDlg::SkinButton(int id) const { return qobject_cast<CVxSkinButton*>(Control(id)); }

CPanelDlg* CMainDlg::ChannelWindow(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_channels[channel] : nullptr;
}

void CMainDlg::OnCommand(int id) {
  switch (id) {
    case kIdClose:
      // Delayed by a millisecond so the button's click handler returns before DestroyWindow runs.
      // Close and minimise return without the focus change at the end.
      if (!m_session.formatToolOpen && !m_configBusy) QTimer::singleShot(1, this, &CMainDlg::reject);
      return;
    case kIdMini: showMinimized(); return;
    case kIdLayout4:
      if (!m_mapReplay && m_channelLayout != 4) SetChannelLayout(4);
      break;
    case kIdLayout8:
      if (!m_mapReplay && m_channelLayout != 8) SetChannelLayout(8);
      break;
    case kIdMap: OnMapCommand(); break;
    case kIdDitMap: OnDitMapCommand(); break;
    case kIdFormat: RunFormatTool(); break;
    default:
      // The configuration and the Wi-Fi settings answer here too.
      PlaybackCommand(id);
      break;
  }
  NoteUserActivity();
}

void CMainDlg::NoteUserActivity() {
  // Taking the focus from a button the user still holds would let it go:
  // a held frame-step button would step once and stop repeating.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  // Moves the focus off the button just clicked, so later keys go to the recording list.
  if (m_recordList) m_recordList->setFocus();
}

void CMainDlg::OnSkinSliderPressed(int kind, std::int64_t) { m_play->OnSliderPressed(kind); }

// Positions 0..27 as percent: 25 and above give full volume.
void CMainDlg::OnSliderMoving(int position) { m_play->OnVolumeSliderMoving(position); }

// Before playback exists the volume counts as full, matching the start position set in
// PlaceModeControls.
int CMainDlg::VolumeIndex() const { return m_play ? m_play->VolumeIndex() : kVolumeIndexFull; }
bool CMainDlg::IsSliderDragged() const { return m_play && m_play->SliderDragging(); }

// ---- sources ------------------------------------------------------------------

int CMainDlg::OpenCommandLineFile(const QString& path) { return m_detect->OpenCommandLineFile(path.toStdString()); }

bool CMainDlg::OpenSourceForPlay() { return m_play->OpenSourceForPlay(nullptr, 0); }

int CMainDlg::OnDeviceChange(unsigned event) {
  if (event != kDeviceArrival) return 1;
  ++m_commandLineScans;
  return m_detect->OnDeviceChange({CardEventKind::Arrival, {}});
}

bool CMainDlg::LaunchOlderPlayer() {
  if (!StartOlderPlayer(OlderPlayerPath(QString::fromStdString(g_appConfig.ProgramFolder())))) return false;
  // An orderly close: the engine stops first, so a backup being written is
  // finished rather than cut off. Language and mode are not written back.
  m_launchedOlderPlayer = true;
  // Queued, because F3 leads here from within eventFilter: the key event is finished before the
  // tear-down deletes the channel panels, one of which may have received it.
  QTimer::singleShot(0, this, &CMainDlg::reject);
  return true;
}
