#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <string>
#include <vector>

#include "platform/AlertPresenter.h"
#include "platform/Date.h"
#include "platform/Font.h"
#include "toolkit/Application.h"
#include "toolkit/View.h"

namespace kavro {

// Where named pictures come from (the artwork library).
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture's size in points; empty for an unknown name.
  virtual QSizeF naturalSize(const std::string& name) = 0;
  // The picture drawn at `pixels`; a null image for an unknown name.
  virtual QImage render(const std::string& name, QSize pixels) = 0;
};

// Where the parts of the shown alert are, in window points.
struct AlertLayout {
  QRectF panel;
  QRectF title;
  QRectF message;
  std::vector<QRectF> buttons;  // in index order
};

// Paints the application's window: the view tree in one pass (clipped, rotated,
// scaled, at each view's presentation values for running animations), then the keyboard
// area while a text input edits, then the shown alert over a dimmed screen. Everything
// is drawn in points; the painter's transform decides the pixel scale.
class ViewRenderer {
 public:
  static constexpr double kKeyboardAlpha = 0.92;

  ViewRenderer(PictureSource& pictures, QString fontFamily);

  void paintWindow(QPainter& painter, Application& application, Date now);
  // The window drawn at `scale` pixels per point.
  QImage renderWindow(Application& application, double scale, Date now);

  AlertLayout layoutAlert(const AlertRequest& alert) const;
  QFont qtFont(const Font& font) const;

 private:
  void paintView(QPainter& painter, const View& view, Date now);
  void paintContent(QPainter& painter, const View& view, const QRectF& bounds);
  void paintPicture(QPainter& painter, const std::string& name, const QRectF& target);
  void paintText(QPainter& painter, const std::string& text, const Font& font, QColor color,
                 const QRectF& box, int alignment, int maxLines, double lineSpacing,
                 bool centreVertically);
  void paintKeyboard(QPainter& painter);
  void paintAlert(QPainter& painter, const AlertRequest& alert);

  PictureSource& pictures_;
  QString fontFamily_;
};

}  // namespace kavro
