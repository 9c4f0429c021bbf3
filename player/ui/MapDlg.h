#pragma once
// The map view: the vehicle's track on a map page, in step with the pictures.
// Docked in a rectangle of the main window or floating as a window of its
// own. The page is the program's built-in one, or "mapdlg.htm" in the
// program folder when that file exists.
//
// The page runs in QtWebEngine with a profile of its own: it may fetch map
// tiles (images) from the network and nothing else remote, and it reaches
// the program only through one host object whose one method is the
// road-selection callback. The program drives the page by script; what one
// turn of the event loop sends goes as one script.
//
// GUI thread only.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "player/core/MapScript.h"
#include "player/core/MapViewFeed.h"
#include "player/core/MapView.h"

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class CMapDlg : public QWidget, public MapViewFeed, private MapHost {
  Q_OBJECT

 public:
  explicit CMapDlg(QWidget* mainWindow);
  ~CMapDlg() override;

  // The trailer handler's hand-over, in this order for each trailer: its
  // engine time, then its GPS sentence (when the text is not empty).
  void SetVideoTime(std::int32_t trailerTime) override { m_view.SetVideoTime(trailerTime); }
  void UpdateMapFromGps(const char* sentence) override;
  void ResetMap() override { m_view.ResetMap(); }
  void ResetTrack() override { m_view.ResetTrack(); }
  // The last fix, speed and course, as the instruments show them.
  MapFix Fix() const override;
  bool RefreshMap() { return m_view.RefreshMap(); }
  // Play in the map-replay layout: see MapView::StartTrackReplay.
  void StartTrackReplay(int track) { m_view.StartTrackReplay(track); }
  // The page said it cannot show a map: the Map command leaves it hidden.
  bool MapUnavailable() const { return m_view.MapUnavailable(); }
  const MapView& View() const { return m_view; }

  // Docking. The dock rectangle is in the main window's client pixels.
  void Dock();
  void Undock();
  void DockAndShow();
  void SetDockRect(const QRect& r);
  void SetDockPos(int x, int y, int cx, int cy) { SetDockRect(QRect(x, y, cx, cy)); }
  QRect DockRect() const { return m_dock; }
  bool IsDocked() const { return m_docked; }
  // Esc or the close box: docked again in the 8-channel layout, else hidden.
  void OnCancel();

  // Sends the script calls waiting for this turn of the event loop now.
  void FlushPageCalls();
  // The page in use and its address (tests read the drawn track through it).
  QWebEnginePage* Page() const;
  QUrl PageUrl() const;

 signals:
  // A click on the track, in this order: empty the G-sensor curves, then
  // seek the engine to the segment's time (already in the engine's base).
  void GsensorClearRequested();
  void SeekRequested(quint32 videoTime);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // MapHost.
  void PushElements(const MapElements& e) override;
  bool CallPageFunction(std::string_view name) override;
  void ClearGsensorSamples() override { emit GsensorClearRequested(); }
  void SeekEngine(std::uint32_t videoTime) override { emit SeekRequested(videoTime); }

  void Queue(const std::string& statement);
  void OnLoadStarted();
  void OnLoadFinished(bool ok);
  void ShowScriptFailure();
  void SetFloating(bool floating);

  MapView m_view;
  MapScriptBatch m_batch;
  QWebEngineProfile* m_profile = nullptr;  // outlives the page, deleted after it
  QWebEngineView* m_web = nullptr;
  QWebChannel* m_channel = nullptr;
  QRect m_dock{QPoint(513, 62), QPoint(1015, 438)};
  bool m_docked = false;
  bool m_documentFailed = false;   // the last load ended without a document
  bool m_failureShown = false;     // the script failure was reported for this load
};

// What QtWebEngine needs before the application object exists: shared GL
// contexts, and as root (where Chromium's sandbox cannot run) the sandbox off.
void PrepareWebEngine();
