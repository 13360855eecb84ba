/*
 * Converts between the platform's Image, tightly packed straight RGBA at 4 bytes a pixel, and
 * QImage, and uses Qt for decoding, PNG encoding, scaling and turning. Inputs pass through
 * toQImage() and results through fromQImage(), so every picture comes back as RGBA8888, and
 * malformed input gives nullptr or nullopt.
 */
#include "qt/QtImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace kavro {

namespace {

bool isAcceptedFormat(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "jpg" || format == "gif";
}

int allocationLimitFor(long long maxPixels) {
  constexpr long long kMegabyte = 1024 * 1024;
  long long limit = QtImageCodec::kAllocationLimitMegabytes;
  // For example, 48,000,000 pixels is below the 67,108,864 that 256 MB holds at 4 bytes each. The
  // limit becomes 192,000,000 bytes rounded up to whole megabytes, 184. Tiny limits become at
  // least 1.
  if (maxPixels < limit * kMegabyte / 4) limit = (maxPixels * 4 + kMegabyte - 1) / kMegabyte;
  return static_cast<int>(std::max(limit, 1LL));
}

QImage rotated(const QImage& image, int degrees) {
  return image.transformed(QTransform().rotate(degrees));
}

}  // namespace

ImagePtr QtImageCodec::decode(std::string_view bytes, long long maxPixels) const {
  if (bytes.empty() || maxPixels <= 0) return nullptr;
  // fromRawData wraps the bytes without copying them. They outlive the reader because both the
  // buffer and the reader are local to this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer);
  if (!reader.canRead() || !isAcceptedFormat(reader.format())) return nullptr;
  reader.setAutoTransform(true);
  reader.setAllocationLimit(allocationLimitFor(maxPixels));
  QSize size = reader.size();
  // Multiplying in long long keeps sides such as 50,000 by 50,000 from overflowing int. A header
  // without a size passes here and is checked on the decoded image below.
  if (size.isValid() && static_cast<long long>(size.width()) * size.height() > maxPixels) {
    return nullptr;
  }
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  if (static_cast<long long>(image.width()) * image.height() > maxPixels) return nullptr;
  return fromQImage(image);
}

std::optional<std::string> QtImageCodec::encodePng(const Image& image) const {
  QImage qtImage = toQImage(image);
  if (qtImage.isNull()) return std::nullopt;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!qtImage.save(&buffer, "PNG")) return std::nullopt;
  return data.toStdString();
}

ImagePtr QtImageCodec::scaled(const Image& image, int pixelWidth, int pixelHeight) const {
  if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > kMaxSide || pixelHeight > kMaxSide) {
    return nullptr;
  }
  QImage qtImage = toQImage(image);
  if (qtImage.isNull()) return nullptr;
  QImage result =
      qtImage.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
          .scaled(pixelWidth, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return fromQImage(result, image.scale);
}

ImagePtr QtImageCodec::upright(const Image& image, ImageOrientation orientation) const {
  QImage qtImage = toQImage(image);
  if (qtImage.isNull()) return nullptr;
  // Each orientation names how the camera held the picture; undo it. Turns by multiples
  // of 90 degrees move pixels exactly, without resampling.
  QImage result;
  switch (orientation) {
    case ImageOrientation::Up:
      result = qtImage;
      break;
    case ImageOrientation::UpMirrored:
      result = qtImage.mirrored(true, false);
      break;
    case ImageOrientation::Down:
      result = rotated(qtImage, 180);
      break;
    case ImageOrientation::DownMirrored:
      result = qtImage.mirrored(false, true);
      break;
    case ImageOrientation::LeftMirrored:
      result = rotated(qtImage, 90).mirrored(true, false);
      break;
    case ImageOrientation::Right:
      result = rotated(qtImage, 90);
      break;
    case ImageOrientation::RightMirrored:
      result = rotated(qtImage, 90).mirrored(false, true);
      break;
    case ImageOrientation::Left:
      result = rotated(qtImage, 270);
      break;
  }
  // An orientation outside the eight cases leaves result null, which fromQImage turns into
  // nullptr.
  return fromQImage(result, image.scale);
}

QImage QtImageCodec::toQImage(const Image& image) {
  if (image.isEmpty()) return {};
  auto rowBytes = static_cast<std::size_t>(image.pixelWidth) * 4;
  // The data must be exactly width × 4 × height bytes. A 3 by 2 picture needs 24, and 23 or 25
  // gives a null QImage.
  if (image.rgba.size() != rowBytes * static_cast<std::size_t>(image.pixelHeight)) return {};
  QImage qtImage(image.pixelWidth, image.pixelHeight, QImage::Format_RGBA8888);
  if (qtImage.isNull()) return {};
  // Copied through scanLine row by row so the copy follows QImage's own row stride.
  for (int y = 0; y < image.pixelHeight; ++y) {
    std::memcpy(qtImage.scanLine(y), image.rgba.data() + rowBytes * y, rowBytes);
  }
  return qtImage;
}

ImagePtr QtImageCodec::fromQImage(const QImage& image, double scale) {
  if (image.isNull()) return nullptr;
  QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
  if (straight.isNull()) return nullptr;
  auto result = std::make_shared<Image>();
  result->pixelWidth = straight.width();
  result->pixelHeight = straight.height();
  result->scale = scale;
  auto rowBytes = static_cast<std::size_t>(straight.width()) * 4;
  result->rgba.resize(rowBytes * straight.height());
  for (int y = 0; y < straight.height(); ++y) {
    std::memcpy(result->rgba.data() + rowBytes * y, straight.constScanLine(y), rowBytes);
  }
  return result;
}

}  // namespace kavro
