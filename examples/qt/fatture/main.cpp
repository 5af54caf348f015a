// The invoice form of a ported program, on Qt widgets:
//   fatture                       shows the form
//   fatture --screenshot F.png    fills it, writes its picture to F.png and exits
// The form's place and size are kept in the prefix's DLLQor.ini.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>

#include <cstdio>
#include <cstring>

#include "fattura.h"
#include "qor/qt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: fatture [--screenshot FILE.png]\n");
      return 2;
    }
  }
  qor::setRegional(*qor::regionalPreset("it-IT"));
  qor::qt::QtPlatform platform;
  qor::setCurrentPlatform(&platform);
  int status = 0;
  {
    qor::Cl_QOR q(platform);
    Fattura f(q);
    f.fill();
    f.show();
    if (screenshot) {
      // Until the window is on the screen and painted.
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      const QImage picture = f.grab().toImage();
      status = picture.save(QString::fromLocal8Bit(screenshot), "PNG") ? 0 : 1;
      if (status) std::fprintf(stderr, "fatture: cannot write %s\n", screenshot);
      f.close();
    } else {
      status = QApplication::exec();
    }
  }
  qor::setCurrentPlatform(nullptr);
  return status;
}
