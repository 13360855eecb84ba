/*
 * Shows the toolkit's window in one Qt widget at a fixed scale. A 16 ms timer calls frame, which
 * first places, refreshes or removes the Qt editor for the current first responder. frame then
 * asks the renderer for a digest of the scene to decide whether to repaint. paintEvent draws the
 * window scaled from points to pixels. The mouse and wheel handlers convert pixels to points and
 * feed the application's touches, or only the alert's buttons while an alert is shown. Edits made
 * in an editor are pushed into the toolkit view, and taps on it are forwarded through the event
 * filter. updatingEditor_ keeps the two directions of text copying from feeding back into each
 * other.
 */
#include "qt/Canvas.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt/FontFactory.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextField.h"
#include "toolkit/TextView.h"
#include "toolkit/Window.h"

namespace kavro {

namespace {

Point toolkitPoint(QPointF points) {
  return {points.x(), points.y()};
}

}  // namespace

Canvas::Canvas(Application& application, ViewRenderer& renderer, MainLoop& loop, double scale)
    : app_(application), renderer_(renderer), loop_(loop), scale_(scale) {
  // The widget is the screen's size in points times the scale, rounded; for example, 375 points at
  // scale 2 gives 750 pixels.
  setFixedSize(static_cast<int>(std::lround(Window::kScreenSize.width * scale)),
               static_cast<int>(std::lround(Window::kScreenSize.height * scale)));
  // Qt skips erasing the background before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The canvas must be able to take keyboard focus, since syncEditor hands focus back to it when
  // no editor is open.
  setFocusPolicy(Qt::StrongFocus);
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { frame(); });
  frameTimer_.start();
}

Canvas::~Canvas() {
  closeEditor();
}

void Canvas::frame() {
  syncEditor();
  ViewRenderer::SceneState scene = renderer_.sceneState(app_, loop_.now());
  // A repaint also happens on the frame after motion stops, so the final resting state is drawn.
  bool repaint = inputArrived_ || scene.digest != shownDigest_ || scene.moving || wasMoving_;
  inputArrived_ = false;
  wasMoving_ = scene.moving;
  shownDigest_ = scene.digest;
  if (repaint) update();
}

void Canvas::paintEvent(QPaintEvent*) {
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the painter scaled, the renderer works in points.
    painter.scale(scale_, scale_);
    renderer_.paintWindow(painter, app_, loop_.now());
  }
  ++paintCount_;
  if (!firstFramePainted_) {
    firstFramePainted_ = true;
    // For the cold-start benchmark: report resident memory and leave after the first frame.
    if (std::getenv("KAVRO_EXIT_AFTER_FIRST_FRAME")) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test; atol skips the spaces after the six characters of
        // "VmRSS:" and stops at " kB", so "VmRSS:   51234 kB" prints 51234.
        if (line.rfind("VmRSS:", 0) == 0) {
          std::fprintf(stderr, "kavro: first frame, resident %ld kB\n",
                       std::atol(line.c_str() + 6));
        }
      }
      // Straight out: the figure is the start, not the tear-down.
      std::fflush(stderr);
      // _Exit runs no destructors or atexit handlers, which is why standard error is flushed by
      // hand just before.
      std::_Exit(0);
    }
  }
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  inputArrived_ = true;
  QPointF points = toPoints(event->position());
  // While an alert is shown, taps reach only its buttons: the first button hit gets the tap, and a
  // tap outside every button is dropped.
  if (const AlertRequest* alert = app_.shownAlert()) {
    AlertLayout layout = renderer_.layoutAlert(*alert);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      if (layout.buttons[i].contains(points)) {
        app_.dismissAlert(static_cast<int>(i));
        break;
      }
    }
    return;
  }
  app_.touchBegan(toolkitPoint(points));
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
  inputArrived_ = true;
  // Moves without the left button held only mark that input arrived.
  if (event->buttons() & Qt::LeftButton) app_.touchMoved(toolkitPoint(toPoints(event->position())));
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  inputArrived_ = true;
  app_.touchEnded(toolkitPoint(toPoints(event->position())));
}

void Canvas::wheelEvent(QWheelEvent* event) {
  inputArrived_ = true;
  Point at = toolkitPoint(toPoints(event->position()));
  // The walk goes up from the hit view to the nearest scroll view that can scroll; a disabled one
  // is passed over so that an outer one takes the wheel.
  View* hit = app_.window().hitTest(at);
  for (View* v = hit; v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    // A mouse wheel reports angle in eighths of a degree, so one notch of 120 is 15 degrees,
    // doubled to 30 points; a touchpad's pixel delta is divided by the scale to get points.
    double dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 8.0 * 2
                                             : event->pixelDelta().y() / scale_;
    Point offset = scroll->contentOffset();
    // The offset is clamped, so scrolling past either end stops at the edge.
    scroll->setContentOffset(scroll->clampedOffset({offset.x, offset.y - dy}));
    return;
  }
}

QRect Canvas::pixelRect(const View& view) const {
  // The frame is converted to window coordinates through its superview (a nullptr target), then
  // scaled to pixels.
  Rect r = view.superview() ? view.superview()->convertRectTo(view.frame(), nullptr) : view.frame();
  return QRect(static_cast<int>(std::lround(r.x() * scale_)),
               static_cast<int>(std::lround(r.y() * scale_)),
               static_cast<int>(std::lround(r.width() * scale_)),
               static_cast<int>(std::lround(r.height() * scale_)));
}

void Canvas::closeEditor() {
  // deleteLater defers destruction to the event loop, and the pointers are cleared at once so
  // nothing uses an editor that is about to be deleted.
  if (lineEditor_) lineEditor_->deleteLater();
  if (textEditor_) textEditor_->deleteLater();
  lineEditor_ = nullptr;
  textEditor_ = nullptr;
  editing_.reset();
}

void Canvas::syncEditor() {
  TextInput* input = app_.firstResponder();
  // The editor is rebuilt only when the responder changed or its view is gone; otherwise only its
  // geometry and text are refreshed below.
  if (input != editing_.get() || editing_.expired()) {
    closeEditor();
    if (!input) {
      setFocus();
      return;
    }
    // editing_ is built from both the input and its view; the expired() test above is how a view
    // that has gone is noticed.
    editing_ = WeakViewPtr<TextInput>(input, input->inputView());
    if (auto* textField = dynamic_cast<TextField*>(&input->inputView())) {
      // The lambdas capture weak pointers, so a signal that arrives after the view is gone does
      // nothing.
      WeakViewPtr<TextField> field(textField);
      auto* editor = new QLineEdit(this);
      editor->setFont(FontFactory::qtFont(field->font(), scale_));
      editor->setFrame(false);
      editor->setEchoMode(field->isSecureTextEntry() ? QLineEdit::Password : QLineEdit::Normal);
      editor->setText(QString::fromStdString(field->text()));
      editor->setPlaceholderText(QString::fromStdString(field->placeholder()));
      connect(editor, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        if (!field || updatingEditor_) return;
        // A false return means the view refused the text, so the editor is put back to the view's
        // text, with the guard set while it is.
        if (!field->replaceAllText(text.toStdString()) && lineEditor_) {
          updatingEditor_ = true;
          lineEditor_->setText(QString::fromStdString(field->text()));  // the delegate refused
          updatingEditor_ = false;
        }
      });
      connect(editor, &QLineEdit::returnPressed, this, [field] {
        if (field) field->pressReturn();
      });
      lineEditor_ = editor;
    } else if (auto* textView = dynamic_cast<TextView*>(&input->inputView())) {
      WeakViewPtr<TextView> text(textView);
      auto* editor = new QPlainTextEdit(this);
      editor->setFont(FontFactory::qtFont(text->font(), scale_));
      editor->setFrameShape(QFrame::NoFrame);
      editor->setPlainText(QString::fromStdString(text->text()));
      connect(editor, &QPlainTextEdit::textChanged, this, [this, text] {
        if (!text || updatingEditor_ || !textEditor_) return;
        std::string now = textEditor_->toPlainText().toStdString();
        // textChanged also fires for programmatic changes, so the guard and the comparison with
        // the view's text keep the update from feeding back.
        if (now != text->text() && !text->replaceAllText(now)) {
          updatingEditor_ = true;
          textEditor_->setPlainText(QString::fromStdString(text->text()));
          updatingEditor_ = false;
        }
      });
      textEditor_ = editor;
    }
    // At most one of the two editors exists; an input view of any other kind gets no editor,
    // although editing_ is still set.
    QWidget* editor = lineEditor_ ? static_cast<QWidget*>(lineEditor_.data()) : textEditor_.data();
    if (editor) {
      // A QPlainTextEdit receives its mouse events on its viewport, so the filter is installed
      // there as well.
      editor->installEventFilter(this);
      if (auto* viewport = textEditor_ ? textEditor_->viewport() : nullptr)
        viewport->installEventFilter(this);
      editor->show();
      editor->setFocus();
    }
  }
  if (!editing_) return;
  QWidget* editor = lineEditor_ ? static_cast<QWidget*>(lineEditor_.data()) : textEditor_.data();
  if (!editor) return;
  // The geometry is set on every frame, so the editor follows scrolling and layout changes.
  editor->setGeometry(pixelRect(editing_->inputView()));
  // A program may change the text while it edits (a field emptied after sending).
  updatingEditor_ = true;
  // Comparing first avoids resetting the editor, and its cursor, on every frame.
  if (lineEditor_ && lineEditor_->text().toStdString() != editing_->text()) {
    lineEditor_->setText(QString::fromStdString(editing_->text()));
  }
  if (textEditor_ && textEditor_->toPlainText().toStdString() != editing_->text()) {
    textEditor_->setPlainText(QString::fromStdString(editing_->text()));
  }
  updatingEditor_ = false;
}

bool Canvas::eventFilter(QObject* watched, QEvent* event) {
  // Taps inside the editor still reach the toolkit view beneath it (a text view that
  // reports every tap must hear them).
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    inputArrived_ = true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget) {
      // The position is mapped to canvas pixels and then to points, so the toolkit sees the same
      // coordinates as for a direct tap.
      QPointF points = toPoints(widget->mapTo(this, mouse->position().toPoint()));
      if (event->type() == QEvent::MouseButtonPress) {
        app_.touchBegan(toolkitPoint(points));
      } else {
        app_.touchEnded(toolkitPoint(points));
      }
    }
  }
  // The base filter returns false, so the editor still handles the event itself.
  return QWidget::eventFilter(watched, event);
}

}  // namespace kavro
