/*
 * Turns a picture into a snapshot file in one pass: convert to RGB32, draw the captions if asked,
 * encode in memory, then write through AtomicFile. A null picture or a failure while encoding or
 * writing returns false and, if the caller passed an error string, fills in the reason.
 */
#include "engine/export/Snapshot.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "engine/present/Osd.h"
#include "platform/AtomicFile.h"

namespace {
// Left edges of the three captions and their top line, from the picture size.
void DrawCaptions(QImage& image, const SnapshotRequest& request) {
  const int w = image.width();
  const int h = image.height();
  // For 720 x 576 the captions start at x 360, 480 and 600, and y is 552. Dividing before
  // multiplying keeps the columns at equal steps.
  const int xs[3] = {w - (w / 6) * 3, w - (w / 6) * 2, w - w / 6};
  const int y = h - h / 24;
  QPainter painter(&image);
  painter.setPen(ColorFromColorRef(request.colour));
  // Text goes over an opaque white box, as on a fresh drawing context.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Qt::white);
  for (int i = 0; i < 3; ++i) {
    if (request.texts[i].empty()) continue;
    painter.drawText(QRect(xs[i], y, w - xs[i], h - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(request.texts[i]));
  }
}
}  // namespace

std::string SnapshotPath(const SnapshotRequest& request, int channel) {
  return request.prefix + std::to_string(channel + 1) + (request.jpeg ? ".jpg" : ".bmp");
}

bool SaveSnapshotImage(const QImage& picture, const SnapshotRequest& request, int channel, std::string* error) {
  const std::string path = SnapshotPath(request, channel);
  if (picture.isNull()) {
    if (error) *error = "Channel " + std::to_string(channel + 1) + " has no picture to save";
    return false;
  }
  QImage image = picture.convertToFormat(QImage::Format_RGB32);
  if (request.captions) DrawCaptions(image, request);

  // Encoding goes to memory, so an encoder failure returns before a file is created.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, request.jpeg ? "jpg" : "bmp");
  if (!writer.write(image)) {
    if (error) *error = "Cannot encode " + path + ": " + writer.errorString().toStdString();
    return false;
  }
  AtomicFile file;
  // The chain stops at the first step that fails, so Commit runs only after a successful write.
  if (file.Create(path) && file.Write(bytes.constData(), std::size_t(bytes.size())) && file.Commit()) return true;
  if (error) *error = file.LastError();
  return false;
}
