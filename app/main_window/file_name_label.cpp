#include "app/main_window/file_name_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "measurement/util.h"

namespace dravik {

QString FitFileName(const QString& path, const QFontMetrics& metrics, int width) {
  QString shortened = path;
  for (qsizetype length = path.size(); length > 0; --length) {
    shortened = ShortenFileName(static_cast<int>(length), path);
    if (metrics.horizontalAdvance(shortened) <= width) return shortened;
    if (shortened.size() > length) break;  // nothing left to remove but the name
  }
  return metrics.elidedText(shortened, Qt::ElideMiddle, std::max(width, 0));
}

QString FileNameLabel::ShownText() const {
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  return FitFileName(text(), fontMetrics(), room.width());
}

void FileNameLabel::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                        palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace dravik
