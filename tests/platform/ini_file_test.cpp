/*
 * Tests IniFile, an in-memory INI document that loads, saves, answers typed reads without regard
 * to case and edits lines in place. Loading keeps every line, so an unchanged Save gives back the
 * same lines and line ends: code page 1252 text comes back as UTF-8, and UTF-16 stays UTF-16 in
 * its own byte order. SetText and Text use the same line model without a file, so exact output can
 * be compared.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace dravik {
namespace {

// DRAVIK_TEST_DATA_DIR must expand to a string literal, since it is pasted in front of the path;
// the fixture is only loaded, never saved over.
const QString kFixture = QStringLiteral(DRAVIK_TEST_DATA_DIR "/platform/fixtures/windows_made.ini");

// A failed open records a non-fatal failure naming the path and returns an empty array.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// ASSERT_TRUE in a void helper only leaves the helper, so a caller goes on after a failed write
// and fails later on the content.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(IniFileTest, ReadsAFileWrittenOnWindows) {
  IniFile ini;
  ASSERT_TRUE(ini.Load(kFixture));

  // Sections and keys without case; the first section and the first key of a name win.
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"PORTNAME", {}), QStringLiteral("\\\\.\\COM1:"));
  EXPECT_EQ(ini.ReadInteger(u"options", u"lang", 0), 2);
  // A key that is not found gives back the default unchanged, here def.
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"Second", QStringLiteral("def")), QStringLiteral("def"));
  // Raw values: commas, ";" and "=" stay; one pair of matching quotes goes.
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"NOTE", {}), QStringLiteral("a, b; c = d"));
  // The quotes come off but the spaces between them stay; Single shows the same for single quotes,
  // and Half shows that a quote without a partner is kept.
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"Quoted", {}), QStringLiteral("  padded  "));
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"Single", {}), QStringLiteral("x"));
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"Half", {}), QStringLiteral("\"open"));
  EXPECT_TRUE(ini.ValueExists(u"OPTIONS", u"Empty"));
  // A key with nothing after = reads as an empty string, not as the default.
  EXPECT_EQ(ini.ReadString(u"OPTIONS", u"Empty", QStringLiteral("def")), QString());
  // Code page 1252: 0xFC is "ü", 0x80 the euro sign.
  EXPECT_EQ(ini.ReadString(u"REPORT", u"FIRMA", {}), QStringLiteral("Müller Solartechnik €"));
  // Comments and keys outside any section are no keys.
  EXPECT_FALSE(ini.ValueExists(u"OPTIONS", u"; comment line"));
  // Section and key lists keep the file's spelling and order, whatever case the call uses.
  EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("Options"), QStringLiteral("Report")}));
  EXPECT_EQ(ini.Keys(u"report"), QStringList({QStringLiteral("Firma"), QStringLiteral("Unknown")}));
}

TEST(IniFileTest, SavingUnchangedKeepsEveryLineAndTheLineEnds) {
  IniFile ini;
  ASSERT_TRUE(ini.Load(kFixture));
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.ini"));
  ASSERT_TRUE(ini.Save(out));
  // Same text, now as UTF-8.
  const QByteArray original = ReadBytes(kFixture);
  QString expected;
  // Mapping each byte to the character with the same code is Latin-1, which agrees with code page
  // 1252 except in 0x80–0x9F; with only the one replace below, the expectation holds only if 0x80
  // is the fixture's one byte in that range.
  for (char c : original)
    expected += QChar(static_cast<unsigned char>(c));
  expected.replace(QChar(0x80), QChar(0x20AC));
  EXPECT_EQ(ReadBytes(out), expected.toUtf8());
}

TEST(IniFileTest, WritesInPlaceAppendsNewKeysToTheirSectionAndNewSectionsAtTheEnd) {
  IniFile ini;
  ini.SetText(
      QStringLiteral("[Options]\r\n"
                     "  Lang = 2 \r\n"
                     "Keep=this\r\n"
                     "\r\n"
                     "; about the report\r\n"
                     "[Report]\r\n"
                     "Firma=A\r\n"
                     "\r\n"));
  // Rewriting an existing key replaces its whole line: the file's spelling Lang is kept, the
  // padding is dropped and the line still ends in CRLF.
  ini.WriteInteger(u"OPTIONS", u"LANG", 1);
  // A new key goes after the last key of its section, before the blank line and the comment that
  // come before the next section.
  ini.WriteString(u"options", u"PORTNAME", QStringLiteral("/dev/ttyUSB0"));
  ini.WriteString(u"REPORT", u"LOGO", QStringLiteral("C:\\a,b;c.bmp"));
  // A new section is added after the last line, with CRLF like the rest of the text, and WriteBool
  // stores true as 1.
  ini.WriteBool(u"GRID1", u"FLAG", true);
  EXPECT_EQ(ini.Text(), QStringLiteral("[Options]\r\n"
                                       "Lang=1\r\n"
                                       "Keep=this\r\n"
                                       "PORTNAME=/dev/ttyUSB0\r\n"
                                       "\r\n"
                                       "; about the report\r\n"
                                       "[Report]\r\n"
                                       "Firma=A\r\n"
                                       "LOGO=C:\\a,b;c.bmp\r\n"
                                       "\r\n"
                                       "[GRID1]\r\n"
                                       "FLAG=1\r\n"));
}

TEST(IniFileTest, EveryValueReadsBackAsWritten) {
  const struct {
    QString written;
    QString read;
  } cases[] = {
      {QStringLiteral("plain"), QStringLiteral("plain")},
      {QStringLiteral(" leading"), QStringLiteral(" leading")},
      {QStringLiteral("trailing "), QStringLiteral("trailing ")},
      {QStringLiteral("\"quoted\""), QStringLiteral("\"quoted\"")},
      {QStringLiteral("'single'"), QStringLiteral("'single'")},
      {QStringLiteral("a=b;c,d\\e"), QStringLiteral("a=b;c,d\\e")},
      {QStringLiteral("two\r\nlines\nhere"), QStringLiteral("two lines here")},
      {QString(), QString()},
      {QStringLiteral("Gräfelfing €"), QStringLiteral("Gräfelfing €")},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("values.ini"));
  for (const auto& c : cases) {
    IniFile ini;
    // Leading and trailing spaces and quotes survive both the in-memory read and a save and load,
    // so the trimming and unquoting in ReadString never touch what WriteString stores; each line
    // break becomes one space.
    ini.WriteString(u"S", u"K", c.written);
    EXPECT_EQ(ini.ReadString(u"S", u"K", QStringLiteral("def")), c.read);
    ASSERT_TRUE(ini.Save(path));
    IniFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.ReadString(u"S", u"K", QStringLiteral("def")), c.read)
        << c.written.toStdString();
  }
}

TEST(IniFileTest, NumbersAndBooleans) {
  const struct {
    const char* value;
    int integer;   // read with default -1
    bool boolean;  // read with default true
  } cases[] = {
      {"7", 7, true},    {" 2 ", 2, true},          {"-3", -3, true},
      {"0", 0, false},   {"abc", -1, true},         {"", -1, true},
      {"1.5", -1, true}, {"99999999999", -1, true}, {"0x10", -1, true},
  };
  for (const auto& c : cases) {
    IniFile ini;
    ini.SetText(QStringLiteral("[S]\nK=%1\n").arg(QLatin1String(c.value)));
    // Whitespace around a decimal integer is allowed; fractions, hex, text, empty values and
    // numbers beyond int range all give the default.
    EXPECT_EQ(ini.ReadInteger(u"S", u"K", -1), c.integer) << c.value;
    // Only "0" is expected to read false; every other case reads true when the default is true.
    EXPECT_EQ(ini.ReadBool(u"S", u"K", true), c.boolean) << c.value;
  }
  IniFile empty;
  EXPECT_FALSE(empty.ReadBool(u"S", u"K", false));
  EXPECT_EQ(empty.ReadInteger(u"S", u"K", 320), 320);
}

TEST(IniFileTest, ReadsUtf8WithAndWithoutByteOrderMark) {
  QTemporaryDir dir;
  // The same UTF-8 text is written once bare and once behind a three-byte prefix, and both passes
  // must give the same keys and one section name.
  for (const QByteArray& prefix : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
    const QString path = dir.filePath(QStringLiteral("utf8.ini"));
    WriteBytes(path, prefix + QStringLiteral("[Report]\nFirma=Müller €\n").toUtf8());
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadString(u"REPORT", u"FIRMA", {}), QStringLiteral("Müller €"));
    EXPECT_EQ(ini.Sections(), QStringList(QStringLiteral("Report")));
  }
}

// Windows editors save "Unicode" files as UTF-16 with a byte-order mark; the profile
// functions read them, and so do we; a later write keeps them UTF-16.
TEST(IniFileTest, ReadsUtf16WithAByteOrderMark) {
  QTemporaryDir dir;
  const QString text = QStringLiteral("[Options]\r\nLang=2\r\n[Report]\r\nFirma=Müller €\r\n");
  QByteArray little("\xFF\xFE"), big("\xFE\xFF");
  // little stores each code unit low byte first and big stores it high byte first, each after its
  // own two-byte mark; every character here fits in one 16-bit unit.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    little.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
    big.append(static_cast<char>(u >> 8)).append(static_cast<char>(u & 0xFF));
  }
  for (const QByteArray& bytes : {little, big}) {
    const QString path = dir.filePath(QStringLiteral("utf16.ini"));
    WriteBytes(path, bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadInteger(u"OPTIONS", u"LANG", 0), 2);
    EXPECT_EQ(ini.ReadString(u"REPORT", u"FIRMA", {}), QStringLiteral("Müller €"));
    // Saving over the file must give it back byte for byte, so the encoding and byte order found
    // on load are kept.
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

TEST(IniFileTest, ValuesWrittenBackUnchangedKeepTheirLinesAsRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.ini"));
  struct Case {
    const char* what;
    QByteArray bytes;
    QString value;
  };
  // The lone surrogate goes into the bytes one unit at a time below, so no encoder checks it or
  // replaces it.
  const QString lone = QStringLiteral("Solar ") + QChar(char16_t{0xD800}) + QStringLiteral(" GmbH");
  QByteArray utf16("\xFF\xFE");
  for (QChar c :
       QStringLiteral("[Report]\r\nFirma=") + lone + QStringLiteral("\r\nLogo=a.bmp\r\n")) {
    utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
  }
  const Case cases[] = {
      {"carriage return inside a value",
       "[Report]\r\nFirma=Sonnenhof\rM\xC3\xBCller\r\nLogo=a.bmp\r\n",
       QStringLiteral(u"Sonnenhof\rMüller")},
      {"unpaired surrogate in UTF-16", utf16, lone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    const QString firma = ini.ReadString(u"REPORT", u"FIRMA", {});
    EXPECT_EQ(firma, c.value);
    // Writing back the value just read, even one with a bare CR or a lone surrogate, and writing
    // Logo with its own value under other spelling must leave the bytes as they were, so a write
    // that changes nothing keeps the line as read.
    ini.WriteString(u"REPORT", u"FIRMA", firma);
    ini.WriteString(u"REPORT", u"LOGO", QStringLiteral("a.bmp"));
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadBytes(path), c.bytes);
  }
}

TEST(IniFileTest, MissingFileIsEmptyAndAFailedSaveLeavesNothing) {
  QTemporaryDir dir;
  IniFile ini;
  // A file that does not exist loads as an empty document and counts as success.
  EXPECT_TRUE(ini.Load(dir.filePath(QStringLiteral("none.ini"))));
  EXPECT_TRUE(ini.Sections().isEmpty());
  ini.WriteString(u"S", u"K", QStringLiteral("v"));
  const QString in_missing_folder = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
  // Save fails when the folder is missing and leaves no partial file behind.
  EXPECT_FALSE(ini.Save(in_missing_folder));
  EXPECT_FALSE(QFile::exists(in_missing_folder));
}

}  // namespace
}  // namespace dravik
