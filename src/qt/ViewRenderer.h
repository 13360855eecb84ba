#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AlertPresenter.h"
#include "platform/Date.h"
#include "platform/Font.h"
#include "platform/Image.h"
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
//
// Decoded pictures are converted for painting once, when first seen, and kept while the
// picture lives.
class ViewRenderer {
 public:
  static constexpr double kKeyboardAlpha = 0.92;

  explicit ViewRenderer(PictureSource& pictures);

  void paintWindow(QPainter& painter, Application& application, Date now);
  // The window drawn at `scale` pixels per point.
  QImage renderWindow(Application& application, double scale, Date now);

  // What the window would show, in brief, so that a canvas repaints only when something
  // changed. `digest` covers every value the renderer draws from; `moving` holds while
  // something changes with time alone (an animation in progress, a turning spinner).
  struct SceneState {
    std::uint64_t digest = 0;
    bool moving = false;
  };
  SceneState sceneState(Application& application, Date now);

  AlertLayout layoutAlert(const AlertRequest& alert) const;
  QFont qtFont(const Font& font) const;

  // How many decoded pictures have been converted for painting so far.
  std::size_t pictureConversions() const { return conversions_; }

 private:
  class Digest;
  // Where text sits in its box: centred from top to bottom (labels, fields, buttons) or
  // from the top down (text views).
  enum class TextPlacement { Centred, Top };
  // A decoded picture in the form the painter draws fastest, with the serial of its
  // conversion.
  struct ConvertedPicture {
    std::weak_ptr<const Image> source;
    QImage image;
    std::uint64_t serial = 0;
  };
  const ConvertedPicture& converted(const ImagePtr& image);
  void forgetDeadPictures();
  void digestView(Digest& digest, const View& view, Date now, bool& moving);

  void paintView(QPainter& painter, const View& view, Date now);
  void paintContent(QPainter& painter, const View& view, const QRectF& bounds);
  void paintPicture(QPainter& painter, const std::string& name, const QRectF& target);
  void paintText(QPainter& painter, const std::string& text, const Font& font, QColor color,
                 const QRectF& box, int alignment, int maxLines, double lineSpacing,
                 TextPlacement placement);
  void paintKeyboard(QPainter& painter);
  void paintAlert(QPainter& painter, const AlertRequest& alert);

  PictureSource& pictures_;
  // By the picture's address; the weak pointer tells a picture from a later one that
  // happens to get the same address.
  std::map<const Image*, ConvertedPicture> converted_;
  std::size_t conversions_ = 0;
};

}  // namespace kavro
