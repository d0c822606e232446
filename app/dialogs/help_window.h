#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QTextBrowser;

namespace dravik {

// The program's short guide, one page per language, shown in a window of its own beside the
// main window. Sections are anchors of the page ("start", "diagram", "modules", ...).
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // `language` tells the active language (1 German, 2 English, 3 Italian).
  explicit HelpWindow(std::function<int()> language, QWidget* parent = nullptr);

  // The guide's resource for a language (1 German, 2 English, 3 Italian; others German).
  static QString PageOf(int language);
  // Shows the section `anchor` of the guide in the active language, the start for "".
  void ShowSection(const QString& anchor);

  QTextBrowser* Browser = nullptr;

 protected:
  // A language change shows the same section in the new language.
  void changeEvent(QEvent* event) override;

 private:
  std::function<int()> language_;
  QString section_;
};

}  // namespace dravik
