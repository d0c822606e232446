/*
 * Shortens a path, through ShortenFileName with smaller and smaller limits, until its drawn width
 * fits a label, and elides the middle of the name when nothing more can be dropped.
 */
#include "app/main_window/file_name_label.h"

#include <QFontMetrics>
#include <algorithm>

#include "measurement/util.h"

namespace dravik {

QString FitFileName(const QString& path, const QFontMetrics& metrics, int width) {
  QString shortened = path;
  for (qsizetype length = path.size(); length > 0; --length) {
    shortened = ShortenFileName(static_cast<int>(length), path);
    if (metrics.horizontalAdvance(shortened) <= width) return shortened;
    // ShortenFileName returned more than the limit, so only the name is left and the loop stops.
    if (shortened.size() > length) break;  // nothing left to remove but the name
  }
  return metrics.elidedText(shortened, Qt::ElideMiddle, std::max(width, 0));
}

}  // namespace dravik
