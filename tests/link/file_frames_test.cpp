// The frames of the instrument's files and lists as pure functions: the file list, the whole
// record in its older layout, the upload header and trailer, the module list reply, the
// mission file and the sensor library payloads.
#include "measurement/file_frames.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link_fixture.h"
#include "measurement/instrument_lists.h"
#include "measurement/sensor_library.h"

namespace dravik::testing {
namespace {

// ---- File list ------------------------------------------------------------------------------

TEST(FileList, EntriesWithTheirDateLines) {
  // Each case pairs a raw list reply with the date line and entry expected for every parsed entry,
  // in the order of the reply.
  struct Case {
    const char* reply;
    std::vector<std::pair<const char*, const char*>> lines;  // date line, entry
  };
  // Entries end at "?" and the list ends at "<". Hex digits may be lower case: $465A = 18010 units
  // gives 36020 s, 10:00:20. A day word of $FFFF prints as 00.00.0000, and a time word of $FFFF
  // gives 65535 × 2 s = 131070 s = 36:24:30, which is past a day. An entry shorter than eight
  // characters, or one holding a non-hex digit, gets "ERR: " before it and is still listed.
  const Case cases[] = {
      // $AB88 = day 43912, $4650 = 18000 units of 2 s.
      {"AB884650MESS.SUI?<", {{"24.03.2020  10:00:00", "AB884650MESS.SUI"}}},
      {"FFFF4650X?<", {{"00.00.0000  10:00:00", "FFFF4650X"}}},
      {"ab88465a001?0000000000A?<tail?",
       {{"24.03.2020  10:00:20", "ab88465a001"}, {"01.01.1900  00:00:00", "0000000000A"}}},
      {"<AB884650001?", {}},  // "<" before any "?"
      {"AB884650001?AB884651002<", {{"24.03.2020  10:00:00", "AB884650001"}}},  // unfinished
      {"AB88465?G0884650001?<", {{"ERR: AB88465", "AB88465"}, {"ERR: G0884650001", "G0884650001"}}},
      {"003B0000?FFFFFFFF?<",
       {{"01.03.1900  00:00:00", "003B0000"}, {"00.00.0000  36:24:30", "FFFFFFFF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // ParseFileList works on the reply bytes alone, so these cases need no instrument.
    const std::vector<FileListEntry> entries = ParseFileList(c.reply);
    ASSERT_EQ(entries.size(), c.lines.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
      EXPECT_EQ(entries[k].date_line, QString::fromLatin1(c.lines[k].first));
      EXPECT_EQ(entries[k].entry, QString::fromLatin1(c.lines[k].second));
      // An entry is readable exactly when its date line decoded, and the "ERR" prefix marks the
      // ones that did not.
      EXPECT_EQ(entries[k].readable, !entries[k].date_line.startsWith(QLatin1String("ERR")));
    }
  }
}

TEST(FileList, EntryBytesGoBackUnchanged) {
  // A name byte above 127 is kept as the character of that ANSI byte, so that it is sent back
  // as the same byte.
  const std::vector<FileListEntry> entries = ParseFileList("AB884650\x81\x9a\xfc?<");
  ASSERT_EQ(entries.size(), 1u);
  // AnsiCommand is the way back to command bytes, and the three high bytes must come out as they
  // went in.
  EXPECT_EQ(AnsiCommand(entries[0].entry), "AB884650\x81\x9a\xfc");
}

// ---- Whole record in the older layout --------------------------------------------------------

void PutShort(std::string& frame, std::size_t at, std::string_view text) {
  // Writes a short string as a count byte at the given offset with the characters right after it.
  // The caller keeps the text within the field's capacity and under 256 characters, since the
  // count is a single byte.
  frame[at] = static_cast<char>(text.size());
  std::memcpy(frame.data() + at + 1, text.data(), text.size());
}

TEST(FileRecord, OlderLayoutIsTakenFieldByField) {
  // The record body starts kFileRecordOffset bytes into the frame, and every offset below is
  // counted from there.
  const std::size_t body = kFileRecordOffset;
  // false selects the older layout, whose whole frame is 2696 bytes.
  std::string frame(FileRecordFrameLength(false), '\0');
  ASSERT_EQ(frame.size(), 2696u);
  // Fields that the older layout shares with MessDatenTyp02 are placed through offsetof, and the
  // later ones at the older layout's own byte offsets.
  frame[body + offsetof(MessDatenTyp02, AnzDaten)] = 77;
  // Texts arrive in the instrument's code page, so the QStrings expected below read 0x81 as ü and
  // 0x84 as ä.
  PutShort(frame, body + offsetof(MessDatenTyp02, Kunde), "M\x81ller");  // OEM 850
  PutShort(frame, body + offsetof(MessDatenTyp02, Anlage),
           "Gr\x84"
           "fin");
  PutShort(frame, body + 2583,
           "S\x81"
           "d");                                     // the part, capacity 20
  PutShort(frame, body + 2604, "24.03.2020 10:00");  // date text, capacity 20
  // Voc, Isc, Im and Um lie as four consecutive doubles in the 32 bytes from 2625 up to 2656, so
  // the echoed name field begins right after them at 2657.
  const double values[4] = {41.5, 9.25, 8.75, 33.125};
  std::memcpy(frame.data() + body + 2625, values, sizeof values);
  PutShort(frame, body + 2657, "ab884650001");
  frame[body + 2657] = 11;

  MessDatenTyp02 record{};
  // The 'x' fill shows that taking apart an older record clears the remark through its last byte,
  // 255, since that layout carries no remark.
  std::memset(record.Bemerkung, 'x', sizeof record.Bemerkung);
  TakeApartFileRecord(frame, false, record);
  // The unary plus turns each field into a plain value, so EXPECT_EQ compares and prints a number
  // instead of binding to the record's field.
  EXPECT_EQ(+record.AnzDaten, 77);
  EXPECT_EQ(record.Kunde.Text(), QStringLiteral(u"Müller"));
  EXPECT_EQ(record.Anlage.Text(), QStringLiteral(u"Gräfin"));
  EXPECT_EQ(record.Teil.Text(), QStringLiteral(u"Süd"));
  EXPECT_EQ(record.DatumDerMessung.Bytes(), "24.03.2020 10:00");
  EXPECT_EQ(+record.Voc, 41.5);
  EXPECT_EQ(+record.Isc, 9.25);
  EXPECT_EQ(+record.Im, 8.75);
  EXPECT_EQ(+record.Um, 33.125);
  EXPECT_EQ(RemarkText(record), QString());
  EXPECT_EQ(record.Bemerkung[255], 0);
  // FileRecordName reads the echoed name straight from the frame, independent of
  // TakeApartFileRecord.
  EXPECT_EQ(FileRecordName(frame, false), "ab884650001");
}

TEST(FileRecord, EchoedNameIsTrimmedAndBoundedByItsField) {
  std::string frame(FileRecordFrameLength(true), '\0');
  // In the current layout the echoed name is the last 20 bytes of the frame.
  const std::size_t at = frame.size() - 20;
  // The leading space and the trailing control byte 0x01 are both trimmed away.
  PutShort(frame, at, " NAME\x01");
  EXPECT_EQ(FileRecordName(frame, true), "NAME");
  // A damaged length byte reads at most the 11 characters of the field.
  frame.replace(at, 20, std::string(20, 'N'));
  // A count of 200 would reach past the frame's end, but the read stops at 11 characters.
  frame[at] = static_cast<char>(200);
  EXPECT_EQ(FileRecordName(frame, true), std::string(11, 'N'));
}

// ---- Uploads ----------------------------------------------------------------------------------

TEST(Upload, HeaderNamesSizeAndFile) {
  // From the cases, the header holds two prefix bytes chosen by system, then the length of the
  // decimal size text and that text zero-padded to six bytes. Next come the full name length and
  // the name, zero-padded or cut to twelve bytes, and a closing 3b byte.
  struct Case {
    bool system;
    std::size_t size;
    const char* name;
    const char* hex;
  };
  const Case cases[] = {
      // "MISSIONS.DAT" fills the name field exactly.
      {true, 1234, "MISSIONS.DAT", "5353 04 313233340000 0c 4d495353494f4e532e444154 3b"},
      // "MODULES.DAT" is followed by one zero byte.
      {true, 4897, "MODULES.DAT", "5353 04 343839370000 0b 4d4f44554c45532e44415400 3b"},
      // An empty file: the size text "0".
      {false, 0, "A.BIN", "5346 01 300000000000 05 412e42494e00000000000000 3b"},
      // A long name: its whole length, its first 12 characters.
      {false, 300000, "FIRMWARE_V2.20.BIN", "5346 06 333030303030 12 4649524d574152455f56322e 3b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string header = UploadHeader(c.system, c.size, c.name);
    // 2 + 1 + 6 + 1 + 12 + 1 = 23 bytes in every case, whatever the length of the name.
    EXPECT_EQ(header.size(), kUploadHeaderSize);
    EXPECT_EQ(header, Hex(c.hex));
  }
  // The trailer is the CRC in little-endian order followed by each of its bytes XOR 0x0A. So 0x26
  // gives 0x2C, 0x39 gives 0x33, 0xF4 gives 0xFE and 0xCB gives 0xC1, and a zero CRC gives
  // 0a0a0a0a.
  EXPECT_EQ(UploadTrailer(0), Hex("00000000 0a0a0a0a"));
  EXPECT_EQ(UploadTrailer(0xCBF43926), Hex("2639f4cb 2c33fec1"));
}

// ---- Module list ------------------------------------------------------------------------------

TEST(ModuleList, CountAndEntriesOfTheReplyNeverMoreThan36) {
  // The counts cover an empty list, a few entries, exactly the 36 the list holds, and more than it
  // holds, up to the largest count byte.
  for (int count : {0, 2, 36, 40, 255}) {
    SCOPED_TRACE(count);
    // ModuleListReplyLength sizes the reply from its count byte, so the replies for 40 or 255
    // modules carry every entry even though only 36 are kept.
    std::string reply(ModuleListReplyLength(static_cast<std::uint8_t>(count)), '\0');
    reply[0] = static_cast<char>(count);
    for (int k = 0; k < count; ++k)
      reply[1 + 136 * static_cast<std::size_t>(k) + 27] = static_cast<char>('A' + k % 26);
    ModulListenTyp list{};
    // Prefilling "earlier" shows that entries beyond the kept count are left as they were, not
    // cleared.
    for (int k = 0; k < 36; ++k)
      list.Data[k].mName.Assign("earlier");
    TakeModuleList(reply, list);
    // Both 40 and 255 are capped at 36, and AnzModule reports the kept count.
    const int kept = std::min(count, 36);
    EXPECT_EQ(+list.AnzModule, kept);
    for (int k = 0; k < 36; ++k) {
      if (k < kept) {
        EXPECT_EQ(list.Data[k].mName.chars[0], static_cast<char>('A' + k % 26)) << k;
      } else {
        EXPECT_EQ(list.Data[k].mName.Bytes(), "earlier") << k;
      }
    }
  }
}

// ---- Mission list -----------------------------------------------------------------------------

TEST(MissionList, FileTextInTheInstrumentsCodePage) {
  MissionDataType missions{};
  // Each entry is written as its three numbers and its name, separated by spaces and ended by CR
  // LF.
  EXPECT_EQ(MissionFileText(missions), "\r\n");  // no entries: one empty line
  // A negative count is treated as no entries.
  missions.TotalEntries = -3;
  EXPECT_EQ(MissionFileText(missions), "\r\n");

  missions.TotalEntries = 2;
  missions.Dat[0].KundenNr = 12;
  missions.Dat[0].AnlagenNr = 3;
  missions.Dat[0].TeilNr = 45;
  missions.Dat[0].Name.SetText(u"Roof south");
  missions.Dat[1].KundenNr = 1007;
  missions.Dat[1].AnlagenNr = 0;
  missions.Dat[1].TeilNr = -1;
  // The name goes out in the instrument's code page, so ü becomes the byte 0x81.
  missions.Dat[1].Name.SetText(u"Dach Süd");
  EXPECT_EQ(MissionFileText(missions),
            "12 3 45 Roof south\r\n1007 0 -1 Dach S\x81"
            "d\r\n");
}

TEST(MissionList, LinesEndWithCarriageReturn) {
  const std::string long_line(300, 'L');
  // Lines end at CR, LF is dropped wherever it stands, and a line is cut to 255 characters. Text
  // after the last CR is not a line, which leaves five lines here.
  const auto lines = MissionFileLines(
      "a\r\n\r\nS\x81"
      "d\rb\nc\r" +
      long_line + "\r\nlast without end");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "");
  // The code-page byte 0x81 comes back as 0xFC.
  EXPECT_EQ(lines[2],
            "S\xfc"
            "d");             // converted to ANSI
  EXPECT_EQ(lines[3], "bc");  // LF is skipped wherever it stands
  EXPECT_EQ(lines[4], std::string(255, 'L'));
}

TEST(MissionList, LinesIntoEntries) {
  struct Case {
    const char* line;
    std::int32_t customer, plant, part;
    const char* name;
  };
  // Every entry starts as 100, 200, 300, "old".
  const Case cases[] = {
      {"12 3 45 Roof south", 12, 3, 45, "Roof south"},
      {"7 8 9", 7, 8, 300, "9"},  // the last character is never part of a number
      {"12 x 45 Name", 12, 200, 300, "x 45 Name"},
      {"  5   6 7   Spaced out  ", 5, 6, 7, "Spaced out  "},
      {"", 100, 200, 300, ""},
      {"42", 4, 200, 300, "2"},
      {"99999999999 1 2 N", 100, 1, 2, "N"},  // too large for a number
      {"1 2 3 ", 1, 2, 3, " "},
      {"1 2 3 A name that is much longer than the fifty characters of the field", 1, 2, 3,
       "A name that is much longer than the fifty characte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MissionEntryType e{};
    e.KundenNr = 100;
    e.AnlagenNr = 200;
    e.TeilNr = 300;
    e.Name.Assign("old");
    // ReadMissionLine overwrites only what it reads, so each entry is prefilled with marker
    // values.
    ReadMissionLine(c.line, e);
    EXPECT_EQ(+e.KundenNr, c.customer);
    EXPECT_EQ(+e.AnlagenNr, c.plant);
    EXPECT_EQ(+e.TeilNr, c.part);
    EXPECT_EQ(e.Name.Bytes(), c.name);
  }
}

TEST(MissionList, DigitsOnly) {
  // Only ASCII 0 to 9 count. The empty text passes, while a sign, a space, a decimal point or a
  // digit from another script fails.
  EXPECT_TRUE(IsDigitsOnly(u""));
  EXPECT_TRUE(IsDigitsOnly(u"0123456789"));
  for (const char16_t* text : {u" 1", u"1a", u"-1", u"١", u"1.0"})
    EXPECT_FALSE(IsDigitsOnly(text));
}

// ---- Sensor library ---------------------------------------------------------------------------

TEST(SensorLibrary, PayloadLengthsAndTheDefaultCoefficientOfOlderLayouts) {
  SensorDataType library{};
  library.SensorTyp[0].Assign("poly");
  library.SensorTyp[1].Assign("Triple Junction");
  library.SensorTyp[2].Assign("unknown");
  struct Case {
    const char* firmware;
    std::size_t built;
    std::size_t size;
  };
  // built is the length that SensorLibraryPayload produces, and size is the length the layout
  // announces for upload. For 2.00 and 2.013 these differ, 520 against 461, and for 2.2 they are
  // 630 against 631.
  for (const Case c : {Case{"1.98", 320, 320}, Case{"1.99u", 430, 430}, Case{"2.00", 520, 461},
                       Case{"2.013", 520, 461}, Case{"2.2", 630, 631}}) {
    SCOPED_TRACE(c.firmware);
    const SensorLibraryLayout layout = SensorLibraryFor(c.firmware);
    const std::string payload = SensorLibraryPayload(library, layout);
    EXPECT_EQ(payload.size(), c.built);
    EXPECT_EQ(layout.upload_size, c.size);
    // A layout without type texts carries the three bytes 01 0C 00 at offset 250.
    if (!layout.type_texts) {
      EXPECT_EQ(payload.substr(250, 3), std::string("\x01\x0c\x00", 3));
    }
    if (!layout.extended) {
      // 0.0005 as a double is FC A9 F1 D2 4D 62 40 3F; its first six bytes, ten times.
      for (std::size_t k = 0; k < 10; ++k)
        EXPECT_EQ(payload.substr(payload.size() - 60 + 6 * k, 6), Hex("fca9f1d24d62")) << k;
    }
  }
  // UploadSizeField is a length byte, then the decimal digits, then zero padding to seven bytes in
  // all. So 261 gives 03, "261" and three zeros, and 0 gives 01, "0" and five zeros.
  EXPECT_EQ(UploadSizeField(261), std::string("\x03"
                                              "261\0\0\0",
                                              7));
  EXPECT_EQ(UploadSizeField(0), std::string("\x01"
                                            "0\0\0\0\0\0",
                                            7));
}

TEST(SensorLibrary, OldestPayloadRepeatsTheFirstByteOfTheFirstFactor) {
  SensorDataType library{};
  // AktSensor goes into the first byte of the oldest payload.
  library.AktSensor = 4;
  library.Faktor[0] = 1.5f;  // 00 00 C0 3F
  library.Name[9].Assign("Last");
  library.SensorTyp[9].Assign("ribbon");
  const std::string payload = OldestSensorLibraryPayload(library);
  ASSERT_EQ(payload.size(), 262u);
  // After the 04 comes a 00 and then the four bytes of 1.5f; that 00 is the first byte of the
  // factor, repeated.
  EXPECT_EQ(payload.substr(0, 6), Hex("04 00 0000c03f"));
  // Names are 21-byte short strings from offset 42, so the tenth lies at 42 + 9 × 21 = 231.
  EXPECT_EQ(payload.substr(42 + 9 * 21, 5), "\x04Last");
  EXPECT_EQ(payload[261], 11);
  EXPECT_EQ(CellTypeIndex("mono"), 0);
  // Matching is exact and case-sensitive, and an unmatched text falls back to index 0.
  EXPECT_EQ(CellTypeIndex("Mono"), 0);  // not equal: the first type
  EXPECT_EQ(CellTypeIndex("CIS/CIGS"), 4);
}

}  // namespace
}  // namespace dravik::testing

namespace dravik::testing {
namespace {

// ---- Raw measurement file ("RF") ------------------------------------------------------------

// Two points (n = 1): 25 degC, -5 W/m2 (stored as 0), 850 and 8 W/m2 before and after,
// fluctuating, U 0 and 40 V, I 8 and 0 A, object 3, sensor "Cell", calibration 80, "poly",
// serial "KYVO-1".
std::string CurveFileFixture(const char* size_word, const char* point_index = "0100") {
  // The fixture is 98 bytes: the size word, the point index word, and then the readings and words
  // in the order of the comment above. From byte 78 comes the 20-byte extension: the float
  // calibration, the type byte and the serial as a short string.
  return Hex(size_word) + Hex(point_index) +
         Hex("850000000048 8300000000A0 8A0000008054 840000000000 0100"
             "000000000000 860000000020 840000000000 000000000000"
             "0300 00 0443656c6c"
             "00000000000000000000000000000000"
             "0000A042 01 064b59564f2d310000000000000000");
}

TEST(CurveFileRF, TakesTheFileApartAndItsExtensionFromSize1265) {
  struct Case {
    const char* size_word;
    std::size_t keep;  // bytes of the file that arrive
    bool extension;
  };
  // F104 is the little-endian word 1265 and F004 is 1264. The extension is taken only when the
  // word reaches 1265 and all 98 bytes arrive, and a file of 78 bytes stops just before it.
  for (const Case& c : {Case{"F104", 98, true}, Case{"F004", 98, false}, Case{"F104", 78, false}}) {
    SCOPED_TRACE(c.size_word + std::to_string(c.keep));
    MessDatenTyp02 r{};
    // The prefilled calibration, type and serial show what the extension overwrites and what stays
    // when it is not taken.
    r.ModSens.SensorKalFakt = 55;
    r.ModSens.SensorTyp.Assign("mono");
    ShortString<14> serial;
    serial.Assign("before");
    const std::string file = CurveFileFixture(c.size_word).substr(0, c.keep);
    ASSERT_EQ(CurveFileRF(file, r, serial), 0);
    EXPECT_EQ(+r.AnzDaten, 1);
    EXPECT_FLOAT_EQ(+r.SensTemperatur, 25.0f);
    EXPECT_FLOAT_EQ(+r.ModTemperatur, 25.0f);
    EXPECT_FLOAT_EQ(+r.Strahlung, 0.0f);
    EXPECT_FLOAT_EQ(+r.StrahlVor, 850.0f);
    EXPECT_FLOAT_EQ(+r.StrahlNach, 8.0f);
    EXPECT_EQ(+r.StrahlungSchwankt, 1);
    EXPECT_FLOAT_EQ(+r.Wert_U[1], 40.0f);
    EXPECT_FLOAT_EQ(+r.Wert_I[0], 8.0f);
    EXPECT_EQ(+r.ModSens.ObjectNumber, 3);
    EXPECT_EQ(r.ModSens.SensorName.Bytes(), "Cell");
    EXPECT_EQ(+r.ModSens.SensorKalFakt, c.extension ? 80.0 : 55.0);
    EXPECT_EQ(r.ModSens.SensorTyp.Bytes(), c.extension ? "poly" : "mono");
    EXPECT_EQ(serial.Bytes(), c.extension ? "KYVO-1" : "before");
  }
}

TEST(CurveFileRF, TooManyPointsOrTooFewBytesFailWithNothingChanged) {
  // Each file fails: the point index FB00 = 251, 77 bytes (one short of the 78 the basic part
  // needs), and a single byte. Each leaves AnzDaten as it was.
  for (const std::string& file : {CurveFileFixture("F104", "FB00"),
                                  CurveFileFixture("F104").substr(0, 77), std::string("\x02", 1)}) {
    MessDatenTyp02 r{};
    r.AnzDaten = 9;
    ShortString<14> serial;
    EXPECT_EQ(CurveFileRF(file, r, serial), 1);
    EXPECT_EQ(+r.AnzDaten, 9);
  }
}

TEST(CurveFileRF, ASensorNotMeasuredLeavesTheModuleNotMeasured) {
  std::string file = CurveFileFixture("F104");
  const Real48Bytes minus60 = DoubleToReal48(-60);
  // Bytes 4 to 9 hold the first six-byte reading, the temperature. At -60, the module temperature
  // becomes kNoTemperature.
  std::memcpy(file.data() + 4, minus60.data(), 6);
  MessDatenTyp02 r{};
  ShortString<14> serial;
  ASSERT_EQ(CurveFileRF(file, r, serial), 0);
  EXPECT_FLOAT_EQ(+r.ModTemperatur, kNoTemperature);
}

}  // namespace
}  // namespace dravik::testing
