#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "platform/MainLoop.h"
#include "qt/ViewRenderer.h"
#include "toolkit/Application.h"
#include "toolkit/WeakViewPtr.h"

class QLineEdit;
class QPlainTextEdit;

namespace kavro {

class TextInput;

// The phone's screen on the desktop: one widget that paints the application's window at
// `scale` pixels per point, and turns mouse, wheel and key events into the toolkit's
// touches.
//
// It looks at the window every frame (16 ms) but paints only when something changed:
// when the renderer's digest of the window differs from the one last painted, when
// input arrived, and on every frame while something moves with time (an animation, a
// turning spinner) and once more after it stops. While a text input edits, a real Qt editor sits
// over it, so that input methods (Chinese input), selection and copy-paste work; taps inside the
// editor still reach the toolkit view beneath.
class Canvas : public QWidget {
 public:
  Canvas(Application& application, ViewRenderer& renderer, MainLoop& loop, double scale);
  ~Canvas() override;

  double scale() const { return scale_; }
  QPointF toPoints(QPointF pixels) const { return pixels / scale_; }
  // How many times the window has been painted.
  std::size_t paintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void frame();
  void syncEditor();
  void closeEditor();
  QRect pixelRect(const View& view) const;

  Application& app_;
  ViewRenderer& renderer_;
  MainLoop& loop_;
  double scale_;
  QTimer frameTimer_;
  // What the last repaint was asked for.
  std::uint64_t shownDigest_ = 0;
  bool wasMoving_ = false;
  bool inputArrived_ = true;  // the first frame paints
  std::size_t paintCount_ = 0;
  WeakViewPtr<TextInput> editing_;
  QPointer<QLineEdit> lineEditor_;
  QPointer<QPlainTextEdit> textEditor_;
  bool updatingEditor_ = false;
  bool firstFramePainted_ = false;
};

}  // namespace kavro
