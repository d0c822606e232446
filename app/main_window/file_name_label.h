#pragma once

#include <QLabel>
#include <QString>

class QFontMetrics;

namespace dravik {

// `path` shortened until it fits `width` pixels: leading folders give way first, as
// ShortenFileName does it, and a file name that is too wide on its own loses its middle.
QString FitFileName(const QString& path, const QFontMetrics& metrics, int width);

// A label that shows a path: where the label is too narrow for its text, the path is drawn
// shortened to fit (FitFileName), so that the file name is never cut off at an edge. The
// label's text stays the path as it was set.
class FileNameLabel final : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as the label draws it at its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace dravik
