#include "qt/ViewRenderer.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>

#include "qt/FontFactory.h"

#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TableViewCell.h"
#include "toolkit/TextField.h"
#include "toolkit/TextView.h"
#include "toolkit/Window.h"

namespace kavro {

namespace {

QColor qtColor(const Color& c) {
  return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

QRectF qtRect(const Rect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

// Left, and anything the switch does not return for, ends up left-aligned after the switch.
int qtAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center:
      return Qt::AlignHCenter;
    case TextAlignment::Right:
      return Qt::AlignRight;
    case TextAlignment::Left:
      break;
  }
  return Qt::AlignLeft;
}

// Where a picture of `natural` size goes inside `bounds` for a content mode.
QRectF placePicture(QSizeF natural, const QRectF& bounds, ContentMode mode) {
  // A zero or unknown natural size, or ScaleToFill, stretches the picture over the whole bounds.
  if (natural.isEmpty() || mode == ContentMode::ScaleToFill) return bounds;
  double w = natural.width(), h = natural.height();
  switch (mode) {
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
      double sx = bounds.width() / w, sy = bounds.height() / h;
      // Fit takes the smaller ratio so the whole picture shows, and Fill takes the larger so the
      // bounds are covered. A 100×50 picture in 50×50 bounds gives sx 0.5 and sy 1: Fit draws it
      // 50×25, centred, and Fill draws it 100×50, overhanging by 25 on each side.
      double s = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
      QSizeF size(w * s, h * s);
      return {bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2,
              size.width(), size.height()};
    }
    case ContentMode::Center:
      return {bounds.center().x() - w / 2, bounds.center().y() - h / 2, w, h};
    case ContentMode::Top:
      return {bounds.center().x() - w / 2, bounds.top(), w, h};
    case ContentMode::Bottom:
      return {bounds.center().x() - w / 2, bounds.bottom() - h, w, h};
    case ContentMode::Left:
      return {bounds.left(), bounds.center().y() - h / 2, w, h};
    case ContentMode::Right:
      return {bounds.right() - w, bounds.center().y() - h / 2, w, h};
    case ContentMode::TopLeft:
      return {bounds.left(), bounds.top(), w, h};
    case ContentMode::ScaleToFill:
      break;
  }
  return bounds;
}

// The picture premultiplied, as the painter blends it without further conversion.
QImage toQImage(const Image& image) {
  // The wrapped image only borrows image.rgba, four bytes per pixel with packed rows, for the
  // length of this call.
  QImage wrapped(image.rgba.data(), image.pixelWidth, image.pixelHeight, image.pixelWidth * 4,
                 QImage::Format_RGBA8888);
  return wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // owns its pixels
}

// The spinner's brightest spoke: it moves on every 83 ms.
int spinnerLead() {
  // Steady milliseconds divided by 83 give the step, and modulo 12 picks the spoke: at 1000 ms the
  // step is 12, so spoke 0 leads.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count() /
                          83 % 12);
}

// One bullet per character of a secure entry.
QString bullets(const std::string& text) {
  int characters = 0;
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but one
  // bullet.
  for (unsigned char ch : text) characters += (ch & 0xC0) != 0x80;
  return QString(characters, QChar(0x2022));
}

}  // namespace

// FNV-1a over the values fed to it.
class ViewRenderer::Digest {
 public:
  // Each of the eight bytes, lowest first, is XORed in and then multiplied by the FNV prime.
  void add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
    }
  }
  // Hashes the bit pattern, so an unchanged value always hashes the same, and 0.0 and -0.0 differ.
  void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
  void add(bool value) { add(std::uint64_t{value}); }
  // Sign-extends first, so -1 hashes as all one bits.
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
  void add(std::string_view text) {
    // The length goes in first, so bytes cannot shift between neighbouring strings: "ab" then "c"
    // hashes differently from "a" then "bc".
    add(static_cast<std::uint64_t>(text.size()));
    for (unsigned char ch : text) hash_ = (hash_ ^ ch) * 0x100000001B3ULL;
  }
  void add(const Rect& r) {
    add(r.x());
    add(r.y());
    add(r.width());
    add(r.height());
  }
  void add(Point p) {
    add(p.x);
    add(p.y);
  }
  void add(const Color& c) {
    add(c.red);
    add(c.green);
    add(c.blue);
    add(c.alpha);
  }
  void add(const std::optional<Color>& c) {
    // The presence flag keeps an absent colour distinct from every present one.
    add(c.has_value());
    if (c) add(*c);
  }
  void add(const Font& f) {
    add(f.size);
    add(f.bold);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

ViewRenderer::ViewRenderer(PictureSource& pictures) : pictures_(pictures) {}

QFont ViewRenderer::qtFont(const Font& font) const {
  return FontFactory::qtFont(font);
}

const ViewRenderer::ConvertedPicture& ViewRenderer::converted(const ImagePtr& image) {
  // The cache is keyed by raw address, which can be reused after a picture dies, so the weak
  // pointer is compared. A mismatch converts the picture again and takes a new serial.
  ConvertedPicture& entry = converted_[image.get()];
  if (entry.source.lock() != image) {
    entry.source = image;
    entry.image = toQImage(*image);
    // Serials only grow, so a new picture at a reused address still changes the digest.
    entry.serial = ++conversions_;
  }
  return entry;
}

void ViewRenderer::forgetDeadPictures() {
  // Runs at the start of both sceneState() and paintWindow(), so an entry outlives its picture
  // only until the next walk.
  std::erase_if(converted_, [](const auto& entry) { return entry.second.source.expired(); });
}

ViewRenderer::SceneState ViewRenderer::sceneState(Application& application, Date now) {
  forgetDeadPictures();
  Digest digest;
  bool moving = false;
  digestView(digest, application.window(), now, moving);
  // Only whether a responder exists is hashed, since the keyboard drawn is the same for every
  // responder.
  digest.add(application.firstResponder() != nullptr);  // the keyboard
  if (const AlertRequest* alert = application.shownAlert()) {
    digest.add(alert->title);
    digest.add(alert->message);
    for (const std::string& button : alert->buttons) digest.add(button);
  }
  return {digest.value(), moving};
}

// Mirrors paintView and paintContent: every value they draw from goes into the digest.
void ViewRenderer::digestView(Digest& digest, const View& view, Date now, bool& moving) {
  digest.add(view.isHidden());
  if (view.isHidden()) return;
  // The digest hashes target values such as frame(), while painting uses presentation values that
  // change with time, so an animating view has to be reported as moving.
  if (view.animationProgress(now) < 1) moving = true;
  digest.add(view.alpha());
  digest.add(view.frame());
  digest.add(view.rotation());
  digest.add(view.scale());
  digest.add(view.boundsOrigin());
  digest.add(view.backgroundColor());
  digest.add(view.cornerRadius());
  digest.add(view.clipsToBounds());
  digest.add(view.borderColor());
  digest.add(view.borderWidth());
  // View kinds are tested in the same order as in paintContent(), so a view that matches two kinds
  // hashes the fields of the kind that is painted.
  if (auto* image = dynamic_cast<const ImageView*>(&view)) {
    // Converting here gives the picture its serial, which changes whenever a different picture is
    // converted, so the pixels need no hashing. A 0 means no picture.
    digest.add(image->image() ? converted(image->image()).serial : 0);
    digest.add(image->imageName());
    digest.add(static_cast<int>(image->contentMode()));
  } else if (auto* label = dynamic_cast<const Label*>(&view)) {
    digest.add(label->text());
    digest.add(label->font());
    digest.add(label->textColor());
    digest.add(static_cast<int>(label->alignment()));
    digest.add(label->numberOfLines());
    digest.add(label->lineSpacing());
  } else if (auto* button = dynamic_cast<const Button*>(&view)) {
    digest.add(button->currentBackgroundImage());
    digest.add(button->currentImage());
    digest.add(button->currentTitle());
    digest.add(button->font());
    digest.add(button->currentTitleColor());
    digest.add(button->isHighlighted());
  } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
    digest.add(field->backgroundImage());
    digest.add(field->text());
    digest.add(field->placeholder());
    digest.add(field->placeholderColor());
    digest.add(field->font());
    digest.add(field->textColor());
    digest.add(static_cast<int>(field->alignment()));
    digest.add(field->isSecureTextEntry());
  } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
    digest.add(static_cast<int>(cell->accessory()));
  } else if (auto* spinner = dynamic_cast<const ActivityIndicator*>(&view)) {
    digest.add(spinner->color());
    // A spinning indicator looks different every 83 ms without any hashed value changing.
    if (spinner->isAnimating()) moving = true;
  } else if (auto* text = dynamic_cast<const TextView*>(&view)) {
    digest.add(text->text());
    digest.add(text->font());
    digest.add(text->textColor());
    digest.add(static_cast<int>(text->alignment()));
  }
  // The child count marks where a subtree ends, so a view with two children and a view whose only
  // child has one child cannot hash alike.
  digest.add(static_cast<std::uint64_t>(view.subviews().size()));
  for (const auto& child : view.subviews()) digestView(digest, *child, now, moving);
}

QImage ViewRenderer::renderWindow(Application& application, double scale, Date now) {
  // The pixel size is rounded to whole pixels, and the painter's scale then maps points onto them.
  QSize pixels(static_cast<int>(std::lround(Window::kScreenSize.width * scale)),
               static_cast<int>(std::lround(Window::kScreenSize.height * scale)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // A QImage starts with undefined pixels, so the fill gives black wherever no view paints.
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(scale, scale);
  paintWindow(painter, application, now);
  return image;
}

void ViewRenderer::paintWindow(QPainter& painter, Application& application, Date now) {
  forgetDeadPictures();
  paintView(painter, application.window(), now);
  // The keyboard is painted before the alert, so an alert covers it.
  if (application.firstResponder()) paintKeyboard(painter);
  if (const AlertRequest* alert = application.shownAlert()) paintAlert(painter, *alert);
}

// Whatever paintView and paintContent draw from must also go into digestView, or the canvas
// will not repaint when it changes.
void ViewRenderer::paintView(QPainter& painter, const View& view, Date now) {
  if (view.isHidden()) return;
  double alpha = view.presentationAlpha(now);
  // A nearly invisible view is skipped with its whole subtree, since opacity only multiplies
  // downward and its children could not show more.
  if (alpha < 0.01) return;
  QRectF frame = qtRect(view.presentationFrame(now));
  painter.save();
  // Opacity multiplies down the tree: a 0.5 view inside another 0.5 view draws at 0.25.
  painter.setOpacity(painter.opacity() * alpha);
  // Rotation and scale turn about the centre.
  painter.translate(frame.center());
  double rotation = view.presentationRotation(now);
  // Rotation is kept in radians, and Qt rotates in degrees.
  if (rotation != 0) painter.rotate(rotation * 180 / std::numbers::pi);
  if (view.scale() != 1) painter.scale(view.scale(), view.scale());
  // After the move back by half the size, (0, 0) is the view's top-left corner in its own rotated
  // and scaled space.
  painter.translate(-frame.width() / 2, -frame.height() / 2);
  QRectF bounds(0, 0, frame.width(), frame.height());

  // Views outside the device are not drawn (a long list draws only what shows); their
  // subviews still are, unless the view clips them, since they may reach into view.
  QRectF onDevice = painter.transform().mapRect(bounds);
  QRectF device(0, 0, painter.device()->width(), painter.device()->height());
  if (!onDevice.intersects(device)) {
    if (!view.clipsToBounds() && !view.subviews().empty()) {
      Point origin = view.presentationBoundsOrigin(now);
      // Children are shifted by minus the bounds origin: an origin of (0, 100) puts a child that
      // sits at y 100 at the view's top.
      painter.translate(-origin.x, -origin.y);
      for (const auto& child : view.subviews()) paintView(painter, *child, now);
    }
    painter.restore();
    return;
  }

  QPainterPath outline;
  if (view.cornerRadius() > 0) {
    // One outline serves as the clip, the background fill and the border, so rounded corners apply
    // to all three.
    outline.addRoundedRect(bounds, view.cornerRadius(), view.cornerRadius());
  } else {
    outline.addRect(bounds);
  }
  // IntersectClip keeps an outer view's clip, so a clipping view inside another clipping view is
  // limited by both.
  if (view.clipsToBounds()) painter.setClipPath(outline, Qt::IntersectClip);
  if (auto background = view.presentationBackgroundColor(now);
      background && background->alpha > 0) {
    painter.fillPath(outline, qtColor(*background));
  }
  paintContent(painter, view, bounds);
  // The border is drawn after the content so it lies on top. The pen straddles the outline, half
  // inside and half outside.
  if (view.borderColor() && view.borderWidth() > 0) {
    painter.setPen(QPen(qtColor(*view.borderColor()), view.borderWidth()));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
  }

  Point origin = view.presentationBoundsOrigin(now);
  painter.translate(-origin.x, -origin.y);
  for (const auto& child : view.subviews()) paintView(painter, *child, now);
  painter.restore();
}

void ViewRenderer::paintContent(QPainter& painter, const View& view, const QRectF& bounds) {
  if (auto* image = dynamic_cast<const ImageView*>(&view)) {
    if (image->image()) {
      // A decoded picture is placed at its own size and drawn from the cached conversion. A named
      // one is rendered by the picture source at the pixel size of its target.
      Size size = image->image()->size();
      painter.drawImage(placePicture({size.width, size.height}, bounds, image->contentMode()),
                        converted(image->image()).image);
    } else if (!image->imageName().empty()) {
      QRectF target =
          placePicture(pictures_.naturalSize(image->imageName()), bounds, image->contentMode());
      paintPicture(painter, image->imageName(), target);
    }
    return;
  }
  if (auto* label = dynamic_cast<const Label*>(&view)) {
    paintText(painter, label->text(), label->font(), qtColor(label->textColor()), bounds,
              qtAlignment(label->alignment()), label->numberOfLines(), label->lineSpacing(),
              TextPlacement::Centred);
    return;
  }
  if (auto* button = dynamic_cast<const Button*>(&view)) {
    if (!button->currentBackgroundImage().empty())
      paintPicture(painter, button->currentBackgroundImage(), bounds);
    const std::string& image = button->currentImage();
    const std::string& title = button->currentTitle();
    QRectF titleBounds = bounds;
    if (!image.empty()) {
      // Centred at its own size; shrunk (keeping its shape) to a button smaller than it.
      QSizeF natural = pictures_.naturalSize(image);
      // A picture that fits is kept at its natural size; otherwise it shrinks with its proportions
      // kept.
      bool fits = natural.width() <= bounds.width() && natural.height() <= bounds.height();
      QRectF target =
          placePicture(natural, bounds, fits ? ContentMode::Center : ContentMode::AspectFit);
      if (!title.empty()) {
        // As on the phone: the picture, then the title, centred together.
        constexpr double kGap = 4;
        double titleWidth = std::ceil(
            QFontMetricsF(qtFont(button->font())).horizontalAdvance(QString::fromStdString(title)));
        // With a button 100 wide, a picture 20 wide and a title 40 wide: (100 − 20 − 4 − 40) / 2 =
        // 18, so the picture starts 18 in and the title at 42. A pair wider than the button starts
        // at the left edge.
        double left = bounds.left() +
                      std::max(0.0, (bounds.width() - target.width() - kGap - titleWidth) / 2);
        target.moveLeft(left);
        titleBounds.setLeft(target.right() + kGap);
        // The title gets what remains up to the right edge, and never a negative width.
        titleBounds.setWidth(std::max(0.0, bounds.right() - titleBounds.left()));
      }
      paintPicture(painter, image, target);
    }
    if (!title.empty()) {
      paintText(painter, title, button->font(), qtColor(button->currentTitleColor()), titleBounds,
                image.empty() ? Qt::AlignHCenter : Qt::AlignLeft, 1, 0, TextPlacement::Centred);
    }
    // A translucent black wash darkens the whole button while it is pressed.
    if (button->isHighlighted()) painter.fillRect(bounds, QColor(0, 0, 0, 40));
    return;
  }
  if (auto* field = dynamic_cast<const TextField*>(&view)) {
    if (!field->backgroundImage().empty()) paintPicture(painter, field->backgroundImage(), bounds);
    // An 8-point inset on each side keeps the text off the field's edges.
    QRectF inner = bounds.adjusted(8, 0, -8, 0);
    if (field->text().empty()) {
      QColor color =
          field->placeholderColor() ? qtColor(*field->placeholderColor()) : QColor(178, 178, 178);
      paintText(painter, field->placeholder(), field->font(), color, inner,
                qtAlignment(field->alignment()), 1, 0, TextPlacement::Centred);
    } else if (field->isSecureTextEntry()) {
      painter.setFont(qtFont(field->font()));
      painter.setPen(qtColor(field->textColor()));
      // Secure text is drawn as bullets on one line, without the eliding that paintText() applies.
      painter.drawText(inner, qtAlignment(field->alignment()) | Qt::AlignVCenter,
                       bullets(field->text()));
    } else {
      paintText(painter, field->text(), field->font(), qtColor(field->textColor()), inner,
                qtAlignment(field->alignment()), 1, 0, TextPlacement::Centred);
    }
    return;
  }
  if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
    if (cell->accessory() == TableViewCell::Accessory::DisclosureIndicator) {
      // A chevron in the accessory's strip at the right.
      QPointF tip(bounds.right() - 15, bounds.center().y());
      painter.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(QPolygonF({tip + QPointF(-5, -6), tip, tip + QPointF(-5, 6)}));
    }
    // A hairline between rows.
    painter.setPen(QPen(QColor(200, 199, 204), 0.5));
    // The line runs from 15 points in to the right edge, a quarter point up, so the half-point pen
    // stays inside the bounds.
    painter.drawLine(QPointF(15, bounds.bottom() - 0.25),
                     QPointF(bounds.right(), bounds.bottom() - 0.25));
    return;
  }
  if (auto* spinner = dynamic_cast<const ActivityIndicator*>(&view)) {
    // Twelve spokes, the brightest one turning with time.
    QColor color = qtColor(spinner->color());
    double radius = std::min(bounds.width(), bounds.height()) / 2;
    int lead = spinnerLead();
    painter.save();
    painter.translate(bounds.center());
    for (int i = 0; i < 12; ++i) {
      QColor spoke = color;
      // A spoke's alpha rises from a quarter at i = lead to the full colour at i = lead − 1: with
      // lead 3, spoke 3 gets 0.25 and spoke 2 gets 1.0.
      spoke.setAlphaF(color.alphaF() * (0.25 + 0.75 * ((i - lead + 12) % 12) / 11.0));
      painter.setPen(QPen(spoke, radius * 0.2, Qt::SolidLine, Qt::RoundCap));
      // Each spoke runs from 45% to 95% of the radius. The painter then turns 30 degrees, so
      // twelve spokes make a full turn.
      painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.95));
      painter.rotate(30);
    }
    painter.restore();
    return;
  }
  if (auto* text = dynamic_cast<const TextView*>(&view)) {
    Point offset = text->contentOffset();
    // The box is shifted by the content offset, and it is at least a million points tall, so the
    // box never cuts off lines laid out from the top.
    QRectF box(8 + offset.x, 6 + offset.y, bounds.width() - 16, std::max(bounds.height(), 1e6));
    paintText(painter, text->text(), text->font(), qtColor(text->textColor()), box,
              qtAlignment(text->alignment()), 0, 0, TextPlacement::Top);
    return;
  }
}

void ViewRenderer::paintPicture(QPainter& painter, const std::string& name, const QRectF& target) {
  // An empty target draws nothing, and a device size under one pixel is raised to one.
  if (target.isEmpty()) return;
  // Render at the device's pixel size for crisp artwork.
  QRectF device = painter.transform().mapRect(target);
  QSize pixels(std::max(1, static_cast<int>(std::ceil(device.width()))),
               std::max(1, static_cast<int>(std::ceil(device.height()))));
  // drawImage maps the rendered pixels back onto the target in points. A null result draws
  // nothing.
  QImage picture = pictures_.render(name, pixels);
  if (!picture.isNull()) painter.drawImage(target, picture);
}

void ViewRenderer::paintText(QPainter& painter, const std::string& text, const Font& font,
                             QColor color, const QRectF& box, int alignment, int maxLines,
                             double lineSpacing, TextPlacement placement) {
  if (text.empty() || box.width() <= 0) return;
  QFont qfont = qtFont(font);
  QString content = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  painter.setFont(qfont);
  painter.setPen(color);
  if (maxLines == 1) {
    QFontMetricsF metrics(qfont);
    // With one line, only the text before the first newline is shown, cut with an ellipsis at the
    // box's width.
    QString shown = metrics.elidedText(content.split('\n').value(0), Qt::ElideRight, box.width());
    painter.drawText(
        box, alignment | (placement == TextPlacement::Centred ? Qt::AlignVCenter : Qt::AlignTop),
        shown);
    return;
  }
  content.replace(QLatin1Char('\n'),
                  QChar::LineSeparator);  // a line break, as the measurer counts it
  QTextLayout layout(content, qfont);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setAlignment(static_cast<Qt::Alignment>(alignment));
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  int lines = 0;
  // A maxLines of 0 lays out every line.
  while (maxLines == 0 || lines < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    line.setPosition({0, y});
    // The spacing is added after each line and taken off once at the end: two 20-point lines with
    // a spacing of 4 give y 48 and a height of 44.
    y += line.height() + lineSpacing;
    ++lines;
  }
  layout.endLayout();
  double height = lines > 0 ? y - lineSpacing : 0;
  // Centred text moves down by half the spare height. Text taller than the box starts at the top
  // rather than above it.
  double top = placement == TextPlacement::Centred ? (box.height() - height) / 2 : 0;
  layout.draw(&painter, {box.left(), box.top() + std::max(0.0, top)});
}

void ViewRenderer::paintKeyboard(QPainter& painter) {
  Rect frame = Application::keyboardFrame();
  QRectF area = qtRect(frame);
  painter.save();
  painter.setOpacity(kKeyboardAlpha);
  painter.fillRect(area, QColor(209, 213, 219));
  // Rows of keys, as a reminder of where the phone's keyboard would be.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255));
  // The rows have ten, nine and seven keys, each 26 wide with gaps of 6, centred and 54 apart,
  // with one wide key centred below them.
  const int rows[] = {10, 9, 7};
  for (int r = 0; r < 3; ++r) {
    double keyWidth = 26, gap = 6;
    // Ten keys give 10 × 26 + 9 × 6 = 314 points.
    double rowWidth = rows[r] * keyWidth + (rows[r] - 1) * gap;
    double x = area.center().x() - rowWidth / 2;
    for (int k = 0; k < rows[r]; ++k) {
      painter.drawRoundedRect(
          QRectF(x + k * (keyWidth + gap), area.top() + 12 + r * 54, keyWidth, 42), 5, 5);
    }
  }
  painter.drawRoundedRect(QRectF(area.center().x() - 90, area.top() + 174, 180, 34), 5, 5);
  painter.restore();
}

AlertLayout ViewRenderer::layoutAlert(const AlertRequest& alert) const {
  constexpr double kWidth = 270, kButtonHeight = 44, kPadding = 16;
  QFontMetricsF titleMetrics(qtFont(Font::boldSystem(17)));
  QFontMetricsF messageMetrics(qtFont(Font::system(13)));
  // The 1000-point height only bounds the wrapping. The width matches the box the text is drawn
  // in, so the measured heights are the drawn ones.
  QRectF titleBox =
      titleMetrics.boundingRect(QRectF(0, 0, kWidth - 2 * kPadding, 1000), Qt::TextWordWrap,
                                QString::fromStdString(alert.title));
  QRectF messageBox =
      messageMetrics.boundingRect(QRectF(0, 0, kWidth - 2 * kPadding, 1000), Qt::TextWordWrap,
                                  QString::fromStdString(alert.message));
  double textHeight = kPadding + titleBox.height() +
                      (alert.message.empty() ? 0 : 4 + messageBox.height()) + kPadding;
  std::size_t count = alert.buttons.size();
  // Exactly two buttons share one row. Any other number stacks them at full width, one per row.
  bool sideBySide = count == 2;
  // Three buttons take 132 points and two take 44.
  double buttonsHeight = sideBySide ? kButtonHeight : kButtonHeight * static_cast<double>(count);
  double height = textHeight + buttonsHeight;
  AlertLayout layout;
  // The panel is centred on the screen, both across and down.
  layout.panel = QRectF(Window::kScreenSize.width / 2 - kWidth / 2,
                        Window::kScreenSize.height / 2 - height / 2, kWidth, height);
  layout.title = QRectF(layout.panel.left() + kPadding, layout.panel.top() + kPadding,
                        kWidth - 2 * kPadding, titleBox.height());
  layout.message = QRectF(layout.panel.left() + kPadding, layout.title.bottom() + 4,
                          kWidth - 2 * kPadding, messageBox.height());
  double top = layout.panel.top() + textHeight;
  for (std::size_t i = 0; i < count; ++i) {
    if (sideBySide) {
      // Each of the two side-by-side buttons takes half the panel's width.
      layout.buttons.emplace_back(layout.panel.left() + static_cast<double>(i) * kWidth / 2, top,
                                  kWidth / 2, kButtonHeight);
    } else {
      layout.buttons.emplace_back(layout.panel.left(), top + static_cast<double>(i) * kButtonHeight,
                                  kWidth, kButtonHeight);
    }
  }
  return layout;
}

void ViewRenderer::paintAlert(QPainter& painter, const AlertRequest& alert) {
  AlertLayout layout = layoutAlert(alert);
  painter.save();
  painter.fillRect(QRectF(0, 0, Window::kScreenSize.width, Window::kScreenSize.height),
                   QColor(0, 0, 0, 100));
  QPainterPath panel;
  panel.addRoundedRect(layout.panel, 12, 12);
  painter.fillPath(panel, QColor(248, 248, 248, 245));
  painter.setPen(Qt::black);
  painter.setFont(qtFont(Font::boldSystem(17)));
  painter.drawText(layout.title, Qt::AlignHCenter | Qt::TextWordWrap,
                   QString::fromStdString(alert.title));
  painter.setFont(qtFont(Font::system(13)));
  painter.drawText(layout.message, Qt::AlignHCenter | Qt::TextWordWrap,
                   QString::fromStdString(alert.message));
  painter.setFont(qtFont(Font::system(17)));
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const QRectF& b = layout.buttons[i];
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(b.topLeft(), b.topRight());
    // With two buttons, a vertical line divides the second from the first.
    if (i > 0 && layout.buttons.size() == 2) painter.drawLine(b.topLeft(), b.bottomLeft());
    painter.setPen(QColor(0, 122, 255));
    painter.drawText(b, Qt::AlignCenter, QString::fromStdString(alert.buttons[i]));
  }
  painter.restore();
}

}  // namespace kavro
