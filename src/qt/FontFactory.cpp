/*
 * Builds a Qt font from the toolkit's font at a given number of pixels per point, in the preferred
 * family when it is installed.
 */
#include "qt/FontFactory.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kavro {

QFont FontFactory::qtFont(const Font& font, double pixelsPerPoint) {
  // The list of families is queried only once, on the first call.
  static const bool kHaveFamily = QFontDatabase::families().contains(QString::fromLatin1(kFamily));
  QFont qtFont = kHaveFamily ? QFont(QString::fromLatin1(kFamily)) : QFont();
  // For example, 13 points at 2 pixels per point gives 26 pixels, and 0.3 points at 1 rounds to 0,
  // which is raised to 1.
  qtFont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * pixelsPerPoint))));
  qtFont.setBold(font.bold);
  return qtFont;
}

}  // namespace kavro
