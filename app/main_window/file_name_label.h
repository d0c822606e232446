#pragma once

#include <QString>

#include "platform/gui/elided_label.h"

class QFontMetrics;

namespace dravik {

// `path` shortened until it fits `width` pixels: leading folders give way first, as
// ShortenFileName does it, and a file name that is too wide on its own loses its middle.
QString FitFileName(const QString& path, const QFontMetrics& metrics, int width);

// A label that shows a path: where the label is too narrow for its text, the path is drawn
// shortened to fit (FitFileName), so that the file name is never cut off at an edge. The
// label's text stays the path as it was set.
class FileNameLabel final : public ElidedLabel {
  Q_OBJECT

 public:
  explicit FileNameLabel(const QString& text = {}, QWidget* parent = nullptr)
      : ElidedLabel(text, parent, Qt::ElideMiddle) {}

 protected:
  QString Fit(const QString& text, const QFontMetrics& metrics, int width) const override {
    return FitFileName(text, metrics, width);
  }
};

}  // namespace dravik
