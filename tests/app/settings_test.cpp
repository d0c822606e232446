/*
 * Tests how Settings reads and writes the program's INI file. Each test points SettingsLocations
 * at folders in a fresh temporary tree, and SetUp resets the program-wide values the settings fill
 * (ComPortName, DataDir, ExportDir, ExportFormat, AppDataSubPath, NOCHECK500). ReadFromIni and
 * WriteToIni then run against a MeasurementState that holds the diagram switches. The fake
 * services record each message shown to the user, so tests can count exactly when a "folder
 * created" notice or an error appears. The user's file lives in the config folder under the
 * sub-path; on first start the copy beside the executable is read instead, and writing goes to the
 * user's file without touching that copy.
 */
#include "app/main_window/settings.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

#include "measurement/defines.h"
#include "platform/ini_file.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

// The shipped file in Windows form, with a COM port name, backslash paths and an unknown REPORT
// key, copied beside the executable to stand for a first start.
const QString kWindowsIni = QStringLiteral(DRAVIK_TEST_DATA_DIR "/app/fixtures/Dravik.INI");
// Returned by locations_.default_port; tests expect it whenever the file gives no port name that
// is usable here.
const QString kDefaultPort = QStringLiteral("/dev/ttyTEST0");
// Returned for "EigenFirma"; it becomes ReportFirma when no file gives a company.
const QString kCompany = QStringLiteral("Quellhaus GmbH * Sonnenstraße 14");

// Gives the two main-window texts the settings are built from; the sub-path comes the way a
// Windows language file gives it.
class SettingsServices : public dravik::testing::FakeServices {
 public:
  // Only the two ids the settings ask for are answered here; every other id falls through to the
  // fake's own text.
  QString WindowText(QStringView window, QStringView id) const override {
    if (id == u"GlobalIniPath") return QStringLiteral("\\Quellhaus\\Dravik\\");
    if (id == u"EigenFirma") return kCompany;
    return FakeServices::WindowText(window, id);
  }
};

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsTest : public ::testing::Test {
 protected:
  // The values set here are program-wide and outlive each test, so they must be reset before every
  // test or one test's result would leak into the next.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A Windows device name, so tests can see that reading replaces it with the default port.
    ComPortName = QStringLiteral("\\\\.\\COM1:");
    DataDir.clear();
    ExportDir.clear();
    ExportFormat = QStringLiteral("xlsx");
    AppDataSubPath = QStringLiteral("/Quellhaus/Dravik/");
    NOCHECK500 = false;
    // Only bin, docs and home are created below; config and data stay missing so the first read
    // has to make the settings folder.
    locations_.config_dir = dir_.filePath(QStringLiteral("config"));
    locations_.common_data_dir = dir_.filePath(QStringLiteral("data"));
    locations_.documents_dir = dir_.filePath(QStringLiteral("docs"));
    locations_.executable = dir_.filePath(QStringLiteral("bin/Dravik.exe"));
    locations_.default_port = [] { return kDefaultPort; };
    locations_.home_dir = dir_.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(locations_.documents_dir));
    ASSERT_TRUE(QDir().mkpath(locations_.home_dir));
  }

  // The config folder joined with the sub-path in slash form; the user's INI file is expected
  // here.
  QString IniFolder() const { return dir_.filePath(QStringLiteral("config/Quellhaus/Dravik/")); }
  QString IniPath() const { return IniFolder() + QStringLiteral("Dravik.INI"); }
  // Where a first start looks for the shipped file, next to locations_.executable.
  QString BesideExecutable() const { return dir_.filePath(QStringLiteral("bin/Dravik.INI")); }

  // Creates the parent folders first, so the user's INI can be written before any read has made
  // them; the text is saved as UTF-8.
  void WriteFile(const QString& path, const QString& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }

  // Reads a settings file holding `options` in its OPTIONS section and `grid` in GRID1.
  Settings ReadWith(const QString& options, const QString& grid = QString()) {
    // Both sections are always written, even when empty, so the file exists and the settings read
    // it instead of the copy beside the program.
    WriteFile(IniPath(), QStringLiteral("[OPTIONS]\n%1\n[GRID1]\n%2\n").arg(options, grid));
    Settings settings(services_, locations_);
    settings.ReadFromIni(state_);
    return settings;
  }

  QTemporaryDir dir_;
  SettingsLocations locations_;
  SettingsServices services_;
  // A default-constructed state; tests check that reading overwrites its display switches.
  MeasurementState state_;
};

TEST_F(SettingsTest, WithoutAnyFileEveryValueIsItsDefaultAndTheFolderIsCreated) {
  // Set beforehand, so the false expected below proves the read reset it rather than leaving it as
  // it was.
  state_.Show_MPP = true;
  Settings settings(services_, locations_);
  EXPECT_TRUE(settings.ReadFromIni(state_));

  EXPECT_EQ(AppDataSubPath, QStringLiteral("/Quellhaus/Dravik/"));
  EXPECT_TRUE(QFileInfo(IniFolder()).isDir());
  // Exactly one message: creating the missing settings folder. Its text is the native-separator
  // folder path between two text ids, and it is only informational.
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(
      services_.messages[0].text,
      QStringLiteral("IDS_34") + QDir::toNativeSeparators(IniFolder()) + QStringLiteral("IDS_37"));
  EXPECT_EQ(services_.messages[0].type, MsgDlgType::Information);

  EXPECT_EQ(ComPortName, kDefaultPort);
  // With no LASTDIR or EXPDIR, both folders fall back to the documents folder.
  EXPECT_EQ(DataDir, locations_.documents_dir);
  EXPECT_EQ(ExportDir, locations_.documents_dir);
  EXPECT_EQ(ExportFormat, QStringLiteral("xlsx"));
  EXPECT_FALSE(NOCHECK500);
  EXPECT_EQ(settings.Language, 1);
  EXPECT_FALSE(state_.Show_MPP || state_.Show_Points || state_.Show_Theo || state_.Show_NOCT ||
               state_.Show_Nenn || state_.Show_STCGraph || state_.Show_PGraph ||
               state_.Show_Legend || state_.GrafikAnpassen);
  // The default logo lies in the common data folder under the same sub-path.
  EXPECT_EQ(settings.ReportLogo,
            dir_.filePath(QStringLiteral("data/Quellhaus/Dravik/Report-Logo.BMP")));
  EXPECT_EQ(settings.ReportFirma, kCompany);
  EXPECT_EQ(settings.GridSettings, QString());
  EXPECT_EQ(settings.PanelWidth, Settings::kDesignPanelWidth);
}

TEST_F(SettingsTest, FirstStartReadsTheFileBesideTheProgramAndWritesItToTheUsersFolder) {
  ASSERT_TRUE(QFile::copy(kWindowsIni, BesideExecutable()));
  const QByteArray shipped = ReadBytes(BesideExecutable());

  Settings settings(services_, locations_);
  EXPECT_TRUE(settings.ReadFromIni(state_));
  // Only the folder-created notice, since the file beside the program was read and the user's
  // folder did not exist yet.
  ASSERT_EQ(services_.messages.size(), 1u);  // the folder was created
  EXPECT_EQ(ComPortName, kDefaultPort);      // "\\.\COM1:" names no port here
  EXPECT_EQ(settings.Language, 2);
  EXPECT_TRUE(NOCHECK500);
  EXPECT_EQ(DataDir, QStringLiteral("C:\\Messdaten\\Kunde Müller, Gräfelfing; 2023"));
  EXPECT_EQ(ExportDir, QStringLiteral("C:\\Users\\Müller\\Documents"));
  EXPECT_TRUE(state_.Show_MPP);
  EXPECT_FALSE(state_.Show_Points);
  EXPECT_TRUE(state_.Show_Legend);  // any number but 0
  EXPECT_FALSE(state_.GrafikAnpassen);
  EXPECT_EQ(settings.ReportLogo,
            QStringLiteral("C:\\ProgramData\\Quellhaus\\Dravik\\Logo Müller.bmp"));
  EXPECT_EQ(settings.ReportFirma,
            QStringLiteral("Müller Solartechnik GmbH, Inh. J. Müller; Gräfelfing"));
  EXPECT_EQ(settings.GridSettings, QStringLiteral("4,0,1,2,3;64,80,80,80,80"));
  // Taken from GRID1 PANELW because it lies between 1 and 499.
  EXPECT_EQ(settings.PanelWidth, 412);

  // Changed before writing, to check that the new value reaches the user's file.
  ComPortName = QStringLiteral("/dev/ttyUSB3");
  ASSERT_TRUE(settings.WriteToIni(state_));
  // The shipped file stays byte for byte as it was; writing goes only to the user's folder.
  EXPECT_EQ(ReadBytes(BesideExecutable()), shipped);
  IniFile written;
  ASSERT_TRUE(written.Load(IniPath()));
  EXPECT_EQ(written.ReadString(u"OPTIONS", u"PORTNAME", {}), QStringLiteral("/dev/ttyUSB3"));
  EXPECT_EQ(written.ReadString(u"OPTIONS", u"NOCHECK500", {}), QStringLiteral("1"));
  // A key the settings do not know is carried over into the written file.
  EXPECT_EQ(written.ReadString(u"REPORT", u"Kommentar", {}), QStringLiteral("unknown key, kept"));
  EXPECT_EQ(written.ReadString(u"REPORT", u"FIRMA", {}), settings.ReportFirma);
  // The section keeps the letter case it had in the file that was read, even though the settings
  // look it up as OPTIONS.
  EXPECT_EQ(written.Sections().front(), QStringLiteral("Options"));

  // From now on the user's own file is read.
  MeasurementState next;
  Settings again(services_, locations_);
  // The user's file now exists, so it is read, and no second folder notice is shown.
  EXPECT_TRUE(again.ReadFromIni(next));
  EXPECT_EQ(ComPortName, QStringLiteral("/dev/ttyUSB3"));
  EXPECT_EQ(services_.messages.size(), 1u);
}

TEST_F(SettingsTest, LanguageOutsideOneToThreeIsGerman) {
  const struct {
    const char* value;
    int language;
  } cases[] = {{"7", 1}, {"abc", 1}, {"0", 1}, {"-2", 1}, {"1", 1}, {"2", 2}, {"3", 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWith(QStringLiteral("LANG=%1").arg(QLatin1String(c.value))).Language, c.language)
        << c.value;
  }
}

TEST_F(SettingsTest, PanelWidthIsTakenOnlyBetweenOneAnd499) {
  const struct {
    const char* value;
    int width;
  } cases[] = {{"500", 320}, {"0", 320}, {"-5", 320}, {"x", 320}, {"499", 499}, {"1", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(
        ReadWith(QString(), QStringLiteral("PANELW=%1").arg(QLatin1String(c.value))).PanelWidth,
        c.width)
        << c.value;
  }
}

TEST_F(SettingsTest, PortNamesThatNameNoPortHereGiveTheDefaultPort) {
  const struct {
    const char* value;
    QString port;
  } cases[] = {
      {"\\\\.\\COM1:", kDefaultPort},
      {"\\\\.\\COM12", kDefaultPort},
      {"COM3", kDefaultPort},
      {"com4:", kDefaultPort},
      {"", kDefaultPort},
      {"/dev/ttyACM0", QStringLiteral("/dev/ttyACM0")},
      {"/dev/ttyUSB1 ", QStringLiteral("/dev/ttyUSB1")},
  };
  for (const auto& c : cases) {
    ReadWith(QStringLiteral("PORTNAME=%1").arg(QLatin1String(c.value)));
    EXPECT_EQ(ComPortName, c.port) << c.value;
  }
}

TEST_F(SettingsTest, ANewFileHoldsTheKeysInTheirOrderAndReadsBackTheSame) {
  Settings settings(services_, locations_);
  // Read first so the folder exists and every value starts from its default before the test sets
  // its own.
  settings.ReadFromIni(state_);
  ComPortName = QStringLiteral("/dev/ttyUSB0");
  DataDir = QStringLiteral("/home/u/Messungen");
  ExportDir = QStringLiteral("/home/u/Export");
  ExportFormat = QStringLiteral("CSV");
  settings.Language = 3;
  state_.Show_Points = true;
  state_.Show_NOCT = true;
  // GrafikAnpassen is written as SHOWMAX below.
  state_.GrafikAnpassen = true;
  settings.ReportLogo = QStringLiteral("/home/u/logo.png");
  settings.ReportFirma = QStringLiteral("  Firma, mit Blanks  ");
  settings.GridSettings = QStringLiteral("0,1,2,3,4;50,60,60,60,60");
  settings.PanelWidth = 280;
  ASSERT_TRUE(settings.WriteToIni(state_));

  // A new file gets the sections in a fixed order: OPTIONS, PATH, DIAGRAM, REPORT, GRID1. Switches
  // are written as 0 or 1, NOCHECK500 is not written, and FIRMA is quoted so its leading and
  // trailing blanks come back unchanged at the check on ReportFirma below.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(IniPath())),
            QStringLiteral("[OPTIONS]\n"
                           "PORTNAME=/dev/ttyUSB0\n"
                           "LANG=3\n"
                           "EXPORT=CSV\n"
                           "EXPDIR=/home/u/Export\n"
                           "[PATH]\n"
                           "LASTDIR=/home/u/Messungen\n"
                           "[DIAGRAM]\n"
                           "SHOWMPP=0\n"
                           "SHOWPOINTS=1\n"
                           "SHOWTHEO=0\n"
                           "SHOWNOCT=1\n"
                           "SHOWNENN=0\n"
                           "SHOWSTC=0\n"
                           "SHOWP=0\n"
                           "SHOWLEGEND=0\n"
                           "SHOWMAX=1\n"
                           "[REPORT]\n"
                           "LOGO=/home/u/logo.png\n"
                           "FIRMA=\"  Firma, mit Blanks  \"\n"
                           "[GRID1]\n"
                           "SETTINGS=0,1,2,3,4;50,60,60,60,60\n"
                           "PANELW=280\n"));

  MeasurementState read;
  // A second Settings on a new state, so every value checked below must come from the file just
  // written.
  Settings again(services_, locations_);
  ASSERT_TRUE(again.ReadFromIni(read));
  EXPECT_EQ(ComPortName, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(DataDir, QStringLiteral("/home/u/Messungen"));
  EXPECT_EQ(ExportDir, QStringLiteral("/home/u/Export"));
  EXPECT_EQ(ExportFormat, QStringLiteral("CSV"));
  EXPECT_EQ(again.Language, 3);
  EXPECT_TRUE(read.Show_Points && read.Show_NOCT && read.GrafikAnpassen);
  EXPECT_FALSE(read.Show_MPP || read.Show_Theo || read.Show_Legend);
  EXPECT_EQ(again.ReportLogo, settings.ReportLogo);
  EXPECT_EQ(again.ReportFirma, settings.ReportFirma);
  EXPECT_EQ(again.GridSettings, settings.GridSettings);
  EXPECT_EQ(again.PanelWidth, 280);
}

// NOCHECK500 is read but never written. Three read-write rounds keep the hand-written key, and it
// stays there exactly once.
TEST_F(SettingsTest, Nocheck500SurvivesEveryRunBecauseItIsNeverWritten) {
  WriteFile(IniPath(), QStringLiteral("[OPTIONS]\nNOCHECK500=1\n"));
  for (int run = 0; run < 3; ++run) {
    NOCHECK500 = false;
    MeasurementState state;
    Settings settings(services_, locations_);
    ASSERT_TRUE(settings.ReadFromIni(state));
    EXPECT_TRUE(NOCHECK500) << "run " << run;
    ASSERT_TRUE(settings.WriteToIni(state));
  }
  IniFile ini;
  ASSERT_TRUE(ini.Load(IniPath()));
  EXPECT_EQ(ini.Keys(u"OPTIONS").count(QStringLiteral("NOCHECK500")), 1);
}

TEST_F(SettingsTest, ValuesTheProgramDidNotChangeAreWrittenBackAsRead) {
  // 0xD83D is a high surrogate with no low surrogate after it, so this company name is not valid
  // Unicode text.
  const QString lone = QStringLiteral("Solar ") + QChar(char16_t{0xD83D}) + QStringLiteral(" AG");
  // CRLF line ends, plus a bare CR inside the LOGO value that must stay part of the value.
  const QString text =
      QStringLiteral("[REPORT]\r\nFIRMA=%1\r\nLOGO=C:\\Logo\rneu.bmp\r\n").arg(lone);
  // The UTF-16 little-endian byte order mark, followed by each character written low byte first,
  // built by hand so the lone surrogate goes in unchanged.
  QByteArray utf16("\xFF\xFE");
  for (QChar c : text)
    utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
  ASSERT_TRUE(QDir().mkpath(IniFolder()));
  QFile f(IniPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(utf16);
  f.close();

  Settings settings(services_, locations_);
  ASSERT_TRUE(settings.ReadFromIni(state_));
  ASSERT_TRUE(settings.WriteToIni(state_));
  const QByteArray written = ReadBytes(IniPath());
  // Everything but the final line feed must come back byte for byte; the writer is free to add
  // lines after that point.
  EXPECT_TRUE(written.startsWith(utf16.left(utf16.size() - 2)));  // both lines as they were
  IniFile again;
  ASSERT_TRUE(again.Load(IniPath()));
  EXPECT_EQ(again.ReadString(u"REPORT", u"FIRMA", {}), lone);
  EXPECT_EQ(again.ReadString(u"REPORT", u"LOGO", {}), QStringLiteral("C:\\Logo\rneu.bmp"));
  // LANG was missing from the file, so its default of 1 is written into a new OPTIONS section.
  EXPECT_EQ(again.ReadString(u"OPTIONS", u"LANG", {}), QStringLiteral("1"));
}

TEST_F(SettingsTest, TheWorkbookFormatOfOlderFilesIsTheXlsxFormat) {
  // Any spelling of XLS or XLSX gives "xlsx"; other formats are stored in upper case, so "dbf"
  // becomes "DBF".
  const std::pair<const char*, const char*> cases[] = {
      {"EXPORT=XLS", "xlsx"}, {"EXPORT=xls", "xlsx"}, {"EXPORT=XLSX", "xlsx"},
      {"EXPORT=dbf", "DBF"},  {"EXPORT=TXT", "TXT"},  {"EXPORT=CSV", "CSV"},
  };
  for (const auto& [line, format] : cases) {
    ReadWith(QString::fromUtf8(line));
    EXPECT_EQ(ExportFormat, QString::fromUtf8(format)) << line;
  }
}

// A new account may have no documents folder: it is made when the settings take it, and said
// so once; where it cannot be made, the home folder takes its place.
TEST_F(SettingsTest, AMissingDocumentsFolderIsMadeOnceOrTheHomeFolderTaken) {
  // Removed so the settings find no documents folder when they come to use it.
  ASSERT_TRUE(QDir(locations_.documents_dir).removeRecursively());
  // LASTDIR is given, so only ExportDir depends on the documents folder.
  WriteFile(IniPath(), QStringLiteral("[PATH]\nLASTDIR=/srv/messungen\n"));
  {
    Settings settings(services_, locations_);
    ASSERT_TRUE(settings.ReadFromIni(state_));
    // The settings folder already exists because of the file written above, so the single notice
    // is for the documents folder.
    ASSERT_EQ(services_.messages.size(), 1u);
    EXPECT_EQ(services_.messages[0].text, QStringLiteral("IDS_34") +
                                              QDir::toNativeSeparators(locations_.documents_dir) +
                                              QStringLiteral("IDS_37"));
    EXPECT_EQ(services_.messages[0].type, MsgDlgType::Information);
    EXPECT_TRUE(QFileInfo(locations_.documents_dir).isDir());
    EXPECT_EQ(DataDir, QStringLiteral("/srv/messungen"));
    EXPECT_EQ(ExportDir, locations_.documents_dir);
    EXPECT_EQ(settings.DefaultDataFolder(), locations_.documents_dir);
    // Asking for DefaultDataFolder again, once the folder exists, adds no second notice.
    EXPECT_EQ(services_.messages.size(), 1u);
  }
  Settings again(services_, locations_);
  ASSERT_TRUE(again.ReadFromIni(state_));
  EXPECT_EQ(services_.messages.size(), 1u);  // it is there now
  EXPECT_EQ(ExportDir, locations_.documents_dir);

  // A file where the documents folder should be.
  ASSERT_TRUE(QDir(locations_.documents_dir).removeRecursively());
  // A plain file at the documents path, so the folder cannot be created there.
  WriteFile(locations_.documents_dir, QStringLiteral("not a folder"));
  // With no user file, DataDir has to fall back as well.
  QFile::remove(IniPath());
  Settings blocked(services_, locations_);
  ASSERT_TRUE(blocked.ReadFromIni(state_));
  // The folder that could not be made produces no message; both folders fall back to the home
  // folder without a word.
  EXPECT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(DataDir, locations_.home_dir);
  EXPECT_EQ(ExportDir, locations_.home_dir);
}

TEST_F(SettingsTest, EmptyLastDirIsReadAsEmpty) {
  // An empty LASTDIR is kept empty and is not replaced by the documents folder, while the missing
  // EXPDIR still is.
  WriteFile(IniPath(), QStringLiteral("[PATH]\nLASTDIR=\n"));
  Settings settings(services_, locations_);
  ASSERT_TRUE(settings.ReadFromIni(state_));
  EXPECT_EQ(DataDir, QString());
  EXPECT_EQ(ExportDir, locations_.documents_dir);
}

TEST_F(SettingsTest, AFolderThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  // A file where the configuration folder should be: no folder can be made below it.
  WriteFile(locations_.config_dir, QStringLiteral("not a folder"));
  ASSERT_TRUE(QFile::copy(kWindowsIni, BesideExecutable()));
  const QString folder = QDir::toNativeSeparators(IniFolder());
  // Same form as the folder-created notice, but with a different closing text id.
  const QString error = QStringLiteral("IDS_34") + folder + QStringLiteral("IDS_35");

  Settings settings(services_, locations_);
  // Fails and shows an error, yet still fills the values from the file beside the program.
  EXPECT_FALSE(settings.ReadFromIni(state_));
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, error);
  EXPECT_EQ(services_.messages[0].type, MsgDlgType::Error);
  EXPECT_EQ(settings.Language, 2);  // the program still starts with the file beside it

  // Writing tries to create the folder again, fails, shows the same error a second time and writes
  // nothing.
  EXPECT_FALSE(settings.WriteToIni(state_));
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[1].text, error);
  EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

}  // namespace
}  // namespace dravik
