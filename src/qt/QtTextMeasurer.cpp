/*
 * Measures text by laying it out line by line with QTextLayout, adding up line heights and spacing
 * and keeping the widest natural line width.
 */
#include "qt/QtTextMeasurer.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavro {

Size QtTextMeasurer::measure(std::string_view text, const Font& font, double maxWidth, int maxLines,
                             double lineSpacing) const {
  QString content = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Newlines become Qt line separators, which break a line inside the layout's single paragraph.
  content.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(content, qtFont(font));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);

  // A width of zero or less means no wrapping: the line width is then a huge value, kept well
  // below the largest double.
  double lineWidth = maxWidth > 0 ? maxWidth : std::numeric_limits<double>::max() / 4;
  double width = 0, height = 0;
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    if (lines > 0) height += lineSpacing;
    height += line.height();
    width = std::max(width, line.naturalTextWidth());
    // The count is compared after it is incremented, so a maxLines of 0 never matches and every
    // line is counted. A maxLines of 2 stops after the second line.
    if (++lines == maxLines) break;
  }
  layout.endLayout();
  return {std::ceil(width), std::ceil(height)};
}

}  // namespace kavro
