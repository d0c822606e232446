// The messages and captions of the main window that users and the manual refer to, word for
// word in German and English.
#include <gtest/gtest.h>

#include "platform/text_catalog.h"

namespace dravik {
namespace {

// Some texts keep leading or trailing spaces because other strings are joined to them. For
// example, IDS_138, then a column name, then IDS_139 reads "Spalte ... verbergen?".
TEST(MainWindowTexts, MessagesReadAsTheUsersKnowThem) {
  struct Case {
    const char16_t* id;
    const char16_t* german;
    const char16_t* english;
  };
  const Case cases[] = {
      {u"RAMtooSmall", u"Zu wenig Speicher für Auswertung!", u"RAM too small for calculation!"},
      {u"CloseProgNow",
       u"Angezeigte Daten sind noch nicht gespeichert! Anwendung trotzdem beenden?",
       u"Displayed data are not yet saved! Close application anyway?"},
      {u"Connected", u"Verbunden: ", u"Connected:"},
      {u"NotConnected", u"Nicht verbunden", u"Not connected"},
      {u"CalcDeactivated", u"Berechnung deaktiviert!", u"Calculation deactivated!"},
      {u"DataNotUsable1", u"Messdaten sind für die Berechnung einer",
       u"Measured data not sufficient"},
      {u"DataNotUsable2", u"theoretischen Kurve ungeeignet!",
       u"for calculation of theoretical values!"},
      {u"IDS_137", u"Alle Spalten/Zeilen einblenden?", u"Show all columns/rows?"},
      {u"IDS_138", u"Spalte ", u"Hide column "},
      {u"IDS_139", u" verbergen?", u"?"},
      {u"IDS_140", u"Zeile ", u"Hide row "},
      {u"StromAchse", u"Strom in A", u"Current in A"},
      {u"LeistungsAchse", u"Leistung in W", u"Power in W"},
      {u"SpannungsAchse", u"Spannung in V", u"Voltage in V"},
      {u"CheckBox4", u"Vergleichsmod@Messbed.", u"Comparison module"},
      {u"CannotCalcVal", u"n.a.", u"n.a."},
      {u"GrdC", u"GrdC", u"DegC"},
  };
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources());
  // The language is switched before each lookup. "<missing>" turns an absent id into a readable
  // failure instead of an empty optional.
  const auto text = [&texts](const char16_t* id, int language) {
    texts.SetLanguage(language);
    return texts.Find(kMainWindowTexts, id).value_or(QStringLiteral("<missing>")).toStdString();
  };
  for (const Case& c : cases) {
    // Comparing as std::string prints both texts in full when a case fails.
    EXPECT_EQ(text(c.id, kLanguageGerman), QString::fromUtf16(c.german).toStdString());
    EXPECT_EQ(text(c.id, kLanguageEnglish), QString::fromUtf16(c.english).toStdString());
  }
}

}  // namespace
}  // namespace dravik
