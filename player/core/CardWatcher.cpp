/*
 * Turns block-device events into delayed card events on the thread that owns the watcher.
 */
#include "player/core/CardWatcher.h"

#include <QSocketNotifier>
#include <QTimer>

CCardWatcher::CCardWatcher(std::unique_ptr<IBlockEventSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
  qRegisterMetaType<CardEvent>("CardEvent");
  if (!m_source || m_source->Fd() < 0) return;
  m_notifier = new QSocketNotifier(m_source->Fd(), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &CCardWatcher::Drain);
}

CCardWatcher::~CCardWatcher() = default;

void CCardWatcher::Drain() {
  // One activation may stand for several queued events, so this reads until the source has none.
  while (auto ev = m_source->Receive()) {
    const CardEvent card = ClassifyBlockEvent(*ev);
    // With this as context, pending timers lapse if the watcher is destroyed.
    QTimer::singleShot(kSettleMs, this, [this, card] { emit cardEvent(card); });
  }
}
