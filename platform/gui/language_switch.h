#pragma once

#include <QString>

namespace dravik {

class TextCatalog;

// Qt's own texts (file dialogs, standard buttons, edit menus) in `language` (1 German,
// 2 English, 3 Italian; any other number German), from the catalogues Qt installs beside
// itself. English is Qt's built-in language. False when the catalogue is not there: Qt's
// texts then stay English.
bool UseQtTranslations(int language);

// The catalogue of Qt's texts for `language`; empty for English.
QString QtTranslationFile(int language);

// Makes `language` the active one for our texts and Qt's, and has every window of the run set
// its texts anew (QEvent::LanguageChange to each top-level widget, which passes it on to its
// children).
void SwitchLanguage(TextCatalog& texts, int language);

}  // namespace dravik
