/*
 * Switches the program's language for our texts through the catalogue and for Qt's texts through
 * one QTranslator that is a named child of the application, then has every top-level window
 * retranslate.
 */
#include "platform/gui/language_switch.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include "platform/text_catalog.h"

namespace dravik {

namespace {

// The object name by which UseQtTranslations finds and removes its own translator among the
// application's direct children.
const char* const kTranslatorName = "dravik-qt-texts";

QString CatalogName(int language) {
  switch (language) {
    case kLanguageEnglish:
      return {};
    case kLanguageItalian:
      return QStringLiteral("qtbase_it");
    default:
      // Any number other than English and Italian gets the German catalogue.
      return QStringLiteral("qtbase_de");
  }
}

}  // namespace

QString QtTranslationFile(int language) {
  const QString name = CatalogName(language);
  if (name.isEmpty()) return {};
  return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
      .filePath(name + QStringLiteral(".qm"));
}

bool UseQtTranslations(int language) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // One translator of ours at a time: the one of the previous language goes.
  if (auto* old = app->findChild<QTranslator*>(QLatin1String(kTranslatorName),
                                               Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  const QString file = QtTranslationFile(language);
  // English needs no catalogue; with the old translator already gone, Qt's built-in English shows.
  if (file.isEmpty()) return true;
  auto* translator = new QTranslator(app);
  translator->setObjectName(QLatin1String(kTranslatorName));
  if (!translator->load(file)) {
    qWarning("Qt's texts stay English: %s cannot be read", qPrintable(file));
    // A failed load leaves no translator installed, so Qt's texts fall back to English rather than
    // to the previous language.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void SwitchLanguage(TextCatalog& texts, int language) {
  texts.SetLanguage(language);
  UseQtTranslations(language);
  // A window may go away while another retranslates.
  QList<QPointer<QWidget>> windows;
  // All windows are gathered as guarded pointers before any event is sent, so one deleted by an
  // earlier window's handler is skipped.
  for (QWidget* w : QApplication::topLevelWidgets())
    windows.append(w);
  for (const QPointer<QWidget>& w : windows) {
    if (w.isNull()) continue;
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w.data(), &event);
  }
}

}  // namespace dravik
