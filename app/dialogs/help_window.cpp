/*
 * Shows one anchor of a language's guide page in a window of its own. The anchor is remembered so
 * a language change can show it again in the new page.
 */
#include "app/dialogs/help_window.h"

#include <QEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/gui/window_placement.h"

namespace dravik {

HelpWindow::HelpWindow(std::function<int()> language, QWidget* parent)
    : QWidget(parent, Qt::Window), language_(std::move(language)) {
  setObjectName(QStringLiteral("HelpWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Browser = new QTextBrowser(this);
  Browser->setOpenExternalLinks(false);
  layout->addWidget(Browser);
  resize(640, 720);
}

QString HelpWindow::PageOf(int language) {
  switch (language) {
    case 2:
      return QStringLiteral("qrc:/help/en.html");
    case 3:
      return QStringLiteral("qrc:/help/it.html");
    default:
      return QStringLiteral("qrc:/help/de.html");
  }
}

void HelpWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange && isVisible()) ShowSection(section_);
  QWidget::changeEvent(event);
}

void HelpWindow::ShowSection(const QString& anchor) {
  section_ = anchor;
  // Without a language callback the German page is used.
  const QUrl page(PageOf(language_ ? language_() : 1));
  // The page is loaded only when it changes, so moving between sections keeps the loaded document.
  if (Browser->source().adjusted(QUrl::RemoveFragment) != page) Browser->setSource(page);
  setWindowTitle(Browser->documentTitle());
  Browser->scrollToAnchor(anchor.isEmpty() ? QStringLiteral("start") : anchor);
  // Placed only while hidden, so a window already open stays where it is.
  if (!isVisible()) PlaceOverOwner(*this);
  show();
  raise();
  activateWindow();
}

}  // namespace dravik
