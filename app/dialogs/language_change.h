#pragma once

namespace dravik {

class TextCatalog;

// Makes `language` the active one and has every window of the run set its texts anew
// (QEvent::LanguageChange to each top-level widget, which passes it to its children).
void ChangeLanguage(TextCatalog& texts, int language);

}  // namespace dravik
