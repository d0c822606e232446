// Every text the instrument windows and their logic ask for is in the tables, in German,
// English and Italian.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/text_catalog.h"

namespace dravik {
namespace {

// Reads each listed source file, collects the text ids it uses with three patterns, and looks each
// id up in every language, failing on a missing or empty text.
TEST(InstrumentTexts, EveryIdUsedIsInTheTablesInEveryLanguage) {
  TextCatalog texts;
  ASSERT_TRUE(texts.LoadResources()) << texts.Errors().join(u'\n').toStdString();
  // `tables` names the catalog tables searched for ids from Text("...") and for "str_" header ids.
  // If the list is empty, only that file's GetTextOrDefault ids are checked, against the main
  // window's table.
  struct Source {
    const char* file;
    QStringList tables;  // of Text("...")
  };
  const Source sources[] = {
      {"app/instrument/file_list_logic.cpp", {"TDateilisteForm"}},
      {"app/instrument/dateiliste_form.cpp", {"TDateilisteForm"}},
      {"app/instrument/instrument_commands.cpp", {}},
      {"app/instrument/instrument_messages.cpp", {}},
      {"masterdata/instrument_lists/edit_kyvo_modules_form.cpp", {"TEditKYVOModulesForm"}},
      {"masterdata/instrument_lists/edit_sensor_form.cpp", {"TEditSensor2Form"}},
      {"masterdata/instrument_lists/sensor_list_editor.cpp", {"TEditSensor2Form"}},
      {"masterdata/instrument_lists/edit_missions_form.cpp", {"TEditMissionsForm"}},
      {"masterdata/instrument_lists/list_send.cpp", {}},
  };
  // `own` captures the word inside Text("Id"), text("Id") or text(u"Id"). `main_table` captures
  // the id of GetTextOrDefault(u"Id"). `headers` captures any quoted word starting with "str_".
  const QRegularExpression own(R"re(\b(?:Text|text)\(u?"(\w+)"\))re");
  const QRegularExpression main_table(R"re(GetTextOrDefault\(u"(\w+)"\))re");
  const QRegularExpression headers(R"re("(str_\w+)")re");
  int checked = 0;
  // `check` switches the catalog to each language from 1 to kLanguageCount in turn. `checked`
  // grows once per id and table, not once per language.
  const auto check = [&](const QString& table, const QString& id, const char* file) {
    for (int language = 1; language <= kLanguageCount; ++language) {
      texts.SetLanguage(language);
      const std::optional<QString> text = texts.Find(table, id);
      EXPECT_TRUE(text && !text->isEmpty()) << table.toStdString() << "." << id.toStdString()
                                            << " in " << file << ", language " << language;
    }
    ++checked;
  };
  for (const Source& s : sources) {
    // DRAVIK_SOURCE_DIR is a compile-time path, so the scan reads the source tree, not installed
    // files.
    QFile f(QStringLiteral(DRAVIK_SOURCE_DIR "/") + QString::fromLatin1(s.file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s.file;
    const QString code = QString::fromUtf8(f.readAll());
    for (auto it = own.globalMatch(code); it.hasNext();) {
      const QString id = it.next().captured(1);
      for (const QString& table : s.tables)
        check(table, id, s.file);
    }
    for (auto it = headers.globalMatch(code); it.hasNext();) {
      const QString id = it.next().captured(1);
      for (const QString& table : s.tables)
        check(table, id, s.file);
    }
    // Ids looked up through GetTextOrDefault always belong to the main window's table, whatever
    // `s.tables` says.
    for (auto it = main_table.globalMatch(code); it.hasNext();)
      check(QString::fromUtf16(kMainWindowTexts.utf16(), kMainWindowTexts.size()),
            it.next().captured(1), s.file);
  }
  // The plain sensor editor shows all but the extended columns.
  for (const char* id : {"Label1", "OKBtn", "AbortBtn", "AddBtn", "DeleteBtn", "Bezeichnung",
                         "Kalibrierwert", "Zelltyp", "DelEntry", "TransferSensordataNow",
                         "KalibFalsch1", "KalibFalsch2", "KalibFalsch3"}) {
    // TEditSensorForm appears in no scanned file's tables, so the ids of the plain editor are
    // listed here by hand.
    check(QStringLiteral("TEditSensorForm"), QString::fromLatin1(id), "plain sensor editor");
  }
  // The ids the list sends name.
  for (const char* id : {"ListModules", "ListSensors", "ListMissions", "Messreihe"})
    check(QStringLiteral("TDateilisteForm"), QString::fromLatin1(id), "lists");
  // A floor on the number of checks: if a pattern stopped matching, the test would otherwise pass
  // while checking almost nothing.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace dravik
