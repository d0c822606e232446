#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace dravik {

// The program's short guide, one page per language, shown in a window of its own beside the
// main window. Sections are anchors of the page ("start", "diagram", "modules", ...).
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // The guide's resource for a language (1 German, 2 English, 3 Italian; others German).
  static QString PageOf(int language);
  // Shows the section `anchor` of the guide in `language`, the start for an empty anchor.
  void ShowSection(int language, const QString& anchor);

  QTextBrowser* Browser = nullptr;
};

}  // namespace dravik
