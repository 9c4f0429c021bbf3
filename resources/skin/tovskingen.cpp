// Draws every bitmap of the skin into a folder as <number>.png and writes
// the resource list that compiles them into the program.
//
//   tovskingen <folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

#include "resources/skin/SkinCatalog.h"
#include "resources/skin/SkinPainter.h"

namespace {

bool WriteResourceList(const QDir& dir) {
  QSaveFile qrc(dir.filePath("skin.qrc"));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
  for (const SkinBitmapSpec& spec : SkinCatalog()) out << "  <file>" << spec.id << ".png</file>\n";
  out << "</qresource>\n</RCC>\n";
  out.flush();
  return qrc.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovskingen <folder>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "tovskingen: cannot create %s\n", argv[1]);
    return 1;
  }
  for (const SkinBitmapSpec& spec : SkinCatalog()) {
    const QImage image = PaintSkinBitmap(spec);
    const QString path = dir.filePath(QString::number(spec.id) + ".png");
    // QSaveFile: a build stopped halfway leaves no truncated picture behind.
    QSaveFile file(path);
    if (image.size() != QSize(spec.width, spec.height) || !file.open(QIODevice::WriteOnly) ||
        !image.save(&file, "PNG") || !file.commit()) {
      std::fprintf(stderr, "tovskingen: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  if (!WriteResourceList(dir)) {
    std::fprintf(stderr, "tovskingen: cannot write the resource list\n");
    return 1;
  }
  return 0;
}
