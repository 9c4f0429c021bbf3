/*
 * Shows the map page and carries the traffic between it and the MapView logic. The constructor
 * builds profile, view, page and host channel, then starts the load. MapView calls back through
 * PushElements and CallPageFunction, which turn its requests into script statements; Queue
 * collects them in m_batch and FlushPageCalls sends them together. In the other direction the page
 * calls the bridge, which passes the road selection to MapView. The two load handlers keep the
 * flags that decide whether a statement goes to the page or is dropped or reported.
 */
#include "player/ui/MapDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstring>
#include <unistd.h>

#include "player/core/AppConfig.h"
#include "player/core/GpsOffsetTable.h"
#include "player/core/MapRequestPolicy.h"
#include "player/ui/AppMessageBox.h"
#include "player/ui/MainDlg.h"
#include "resources/map/MapPage.h"

namespace {

// Tiles may come from the network; any other remote request is refused.
class MapRequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  // The decision rests on the scheme and on whether the page asks for an image. The scheme is put
  // in lower case before it is compared.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const bool image = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage;
    if (!MapRequestAllowed(info.requestUrl().scheme().toLower().toStdString(), image)) info.block(true);
  }
};

}  // namespace

// The page's host object: the road-selection callback is its only method.
class CMapBridge : public QObject {
  Q_OBJECT

 public:
  explicit CMapBridge(MapView& view) : m_view(view) {}
  Q_INVOKABLE void OnSelectRoad(int videoTime) { m_view.OnSelectRoad(videoTime); }

 private:
  MapView& m_view;
};

// Each environment variable is written only when it is empty, so a value set from outside the
// program wins.
void PrepareWebEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Chromium refuses to start its sandbox as root; the page loads no remote
  // script, so it runs without it there.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Without a screen there is no GPU to draw with.
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") &&
      qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-gpu-compositing");
}

CMapDlg::CMapDlg(QWidget* mainWindow)
    : QWidget(mainWindow), m_view(*this, g_appConfig, g_gpsOffsetTable) {
  setWindowTitle(QStringLiteral("Map"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_profile = new QWebEngineProfile(this);  // off the record: nothing kept on disk
  m_profile->setUrlRequestInterceptor(new MapRequestFilter(m_profile));
  m_web = new QWebEngineView(this);
  // The page is a child of the view, so deleting the view deletes the page with it; the destructor
  // relies on this.
  auto* page = new QWebEnginePage(m_profile, m_web);
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  m_channel = new QWebChannel(page);
  m_channel->registerObject(QStringLiteral("mapHost"), new CMapBridge(m_view));
  page->setWebChannel(m_channel);
  m_web->setPage(page);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_web);
  // Keys go to the page; Esc still reaches the view.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &CMapDlg::OnCancel);
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  // Both load signals are connected before setUrl, or the first load could pass without the flags
  // being set.
  connect(page, &QWebEnginePage::loadStarted, this, &CMapDlg::OnLoadStarted);
  connect(page, &QWebEnginePage::loadFinished, this, &CMapDlg::OnLoadFinished);
  // The file name is appended as it stands, so ProgramFolder() has to end with a separator.
  const QFileInfo custom(QString::fromStdString(g_appConfig.ProgramFolder()) + QStringLiteral("mapdlg.htm"));
  page->setUrl(custom.exists() ? QUrl::fromLocalFile(custom.absoluteFilePath()) : BuiltInMapPageUrl());
  hide();
}

// Left to QWidget, the children would go in the order they were created, the profile before the
// view.
CMapDlg::~CMapDlg() {
  // The page first: the profile must outlive it.
  delete m_web;
  m_web = nullptr;
  delete m_profile;
}

QWebEnginePage* CMapDlg::Page() const { return m_web->page(); }
QUrl CMapDlg::PageUrl() const { return m_web->page()->url(); }

void CMapDlg::UpdateMapFromGps(const char* sentence) {
  if (sentence) m_view.UpdateMapFromGps(sentence);
}

MapFix CMapDlg::Fix() const {
  const MapElements& e = m_view.Elements();
  return {e.mapLat, e.mapLng, e.speed, e.course};
}

void CMapDlg::OnLoadStarted() {
  m_view.SetPageLoaded(false);
  // Taken only to empty the batch: the waiting statements were meant for the document being
  // replaced. A flush already scheduled then finds nothing and returns.
  m_batch.Take();
  m_documentFailed = false;
  m_failureShown = false;
}

void CMapDlg::OnLoadFinished(bool ok) {
  m_documentFailed = !ok;
  // Set after a failed load as well, so the view does not wait for the page forever. A page
  // function called in that state ends in ShowScriptFailure.
  m_view.SetPageLoaded(true);
  // Queued before setMap is called, so the page knows its centre by the time setMap runs.
  if (ok) Queue(MapDefaultCentreScript(m_view.DefaultLng(), m_view.DefaultLat()));
  m_view.CallPageFunctionIfReady("setMap");
}

void CMapDlg::PushElements(const MapElements& e) {
  // Dropped without a notice when there is no document; only a function call reports the failure.
  if (!m_documentFailed) Queue(MapElementsScript(e));
}

bool CMapDlg::CallPageFunction(std::string_view name) {
  if (m_documentFailed) {
    ShowScriptFailure();
    return false;
  }
  // An empty script means the name gives no call, and nothing is queued. True says only that the
  // call was queued, not that the page has run it.
  const std::string call = MapCallScript(name);
  if (call.empty()) return false;
  Queue(call);
  return true;
}

void CMapDlg::Queue(const std::string& statement) {
  // The zero timer fires after the current handler has returned, so statements queued until then
  // join the same script.
  if (m_batch.Add(statement)) QTimer::singleShot(0, this, &CMapDlg::FlushPageCalls);
}

void CMapDlg::FlushPageCalls() {
  if (m_batch.Empty()) return;
  m_web->page()->runJavaScript(QString::fromStdString(m_batch.Take()));
}

// Once per load, and without waiting: the track goes on without the page.
void CMapDlg::ShowScriptFailure() {
  if (m_failureShown) return;
  m_failureShown = true;
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromLatin1(kAppName),
                              QStringLiteral("Call JavaScrip Function Failed"), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// ---- docking ------------------------------------------------------------------

void CMapDlg::SetFloating(bool floating) {
  // setWindowFlags hides the widget, so its visibility is noted before and restored after. A
  // hidden map stays hidden.
  const bool visible = isVisible();
  setWindowFlags(floating ? Qt::Window : Qt::Widget);
  m_docked = !floating;
  if (visible) show();
}

void CMapDlg::Dock() {
  SetFloating(false);
  setGeometry(m_dock);
}

void CMapDlg::Undock() {
  SetFloating(true);
  resize(m_dock.size());
  if (const QScreen* screen = this->screen()) {
    // Centres the dock size on the free part of the screen. With the initial 503 x 377 rectangle
    // and a free area of 1920 x 1040 at the origin, the centre is (959, 519) and the window goes
    // to (708, 331).
    QRect r(QPoint(), m_dock.size());
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

void CMapDlg::DockAndShow() {
  Dock();
  show();
}

void CMapDlg::SetDockRect(const QRect& r) {
  m_dock = r;
  // A floating map keeps its place and size; the new rectangle is used at the next Dock().
  if (m_docked) setGeometry(m_dock);
}

void CMapDlg::OnCancel() {
  const auto* main = qobject_cast<const CMainDlg*>(parentWidget());
  if (main && main->ChannelLayout() == 8)
    Dock();
  else
    hide();
}

void CMapDlg::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps Qt from closing the widget, and OnCancel decides between docking and
  // hiding.
  e->ignore();
  OnCancel();
}

void CMapDlg::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  if (auto* main = qobject_cast<CMainDlg*>(parentWidget())) main->NoteUserActivity();
}

#include "MapDlg.moc"
