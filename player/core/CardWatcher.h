#pragma once
// Card arrival and removal on the GUI thread: watches a block-device event
// source (udev, or a fake in tests) with a socket notifier and reports each
// event as a card event a short while after it came, so the device has
// settled (partitions read, nodes made) before anything opens it; the GUI
// thread never sleeps for it.

#include <QObject>
#include <memory>

#include "platform/CardEvents.h"
#include "platform/UdevSource.h"

class QSocketNotifier;

class CCardWatcher : public QObject {
  Q_OBJECT

 public:
  // How long an event waits before it is reported, in ms.
  static constexpr int kSettleMs = 100;

  // Takes the source; a source without a descriptor reports nothing.
  explicit CCardWatcher(std::unique_ptr<IBlockEventSource> source, QObject* parent = nullptr);
  ~CCardWatcher() override;
  bool IsWatching() const { return m_notifier != nullptr; }

 signals:
  void cardEvent(CardEvent event);

 private:
  void Drain();

  std::unique_ptr<IBlockEventSource> m_source;
  QSocketNotifier* m_notifier = nullptr;
};
