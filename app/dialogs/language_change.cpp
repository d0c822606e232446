/*
 * Switches the text catalog to another language and then has every open top-level window
 * retranslate itself by sending each one a LanguageChange event.
 */
#include "app/dialogs/language_change.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/text_catalog.h"

namespace dravik {

void ChangeLanguage(TextCatalog& texts, int language) {
  // The catalog changes first, so the windows' handlers read the new texts.
  texts.SetLanguage(language);
  // A window may go away while another retranslates.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    windows.append(w);
  for (const QPointer<QWidget>& w : windows) {
    // Skips a window that was destroyed during an earlier window's event handling.
    if (w.isNull()) continue;
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w.data(), &event);
  }
}

}  // namespace dravik
