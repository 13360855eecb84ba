// The floor of the cold-start benchmark: a bare Qt widget program that opens an empty
// window of the client's size and leaves after its first painted frame. With --text it
// also draws one line of Chinese text in the client's font, which shows what loading and
// shaping a CJK font costs on its own.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

class EmptyWindow : public QWidget {
 public:
  bool withText = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (withText) {
      QFont font("WenQuanYi Micro Hei");
      font.setPixelSize(34);
      painter.setFont(font);
      painter.drawText(40, 120, QString::fromUtf8("課程列表 Courses"));
    }
    if (!painted_) {
      painted_ = true;
      std::_Exit(0);  // as the client does in the benchmark: the start, not the tear-down
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  EmptyWindow window;
  window.withText = argc > 1 && QString(argv[1]) == "--text";
  window.resize(640, 1136);
  window.show();
  return app.exec();
}
