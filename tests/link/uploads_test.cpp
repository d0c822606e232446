// Uploads, the module list and the mission list against the simulated instrument on virtual
// time: header, acknowledged blocks and CRC trailer; the lists sent and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "link_fixture.h"
#include "measurement/crc32c.h"
#include "measurement/instrument_lists.h"
#include "support/file_size_limit.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Fixture on the shared link base: list uploads write their temporary files into temp, and every
// write the driver sends is recorded with its virtual time in ms, so tests can count blocks and
// measure pauses.
class UploadsTest : public LinkTest {
 protected:
  UploadsTest() {
    link.SetTempFolderSource([this] { return temp.path(); });
    // Only outgoing traffic is kept; received bytes pass the observer unrecorded.
    comm->SetTrafficObserver([this](bool sent, std::string_view bytes, std::int64_t ms) {
      if (sent) writes.push_back({std::string(bytes), ms});
    });
  }

  // A file in the temporary folder with `size` bytes of a pattern.
  std::string MakeFile(const QString& name, std::size_t size) {
    // The pattern k·13 + k/97, truncated to a byte, makes neighbouring bytes differ and shifts its
    // cycle every 97 bytes; k = 100 gives 1301, stored as 21.
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
      bytes[k] = static_cast<char>(k * 13 + k / 97);
    QFile file(temp.filePath(name));
    // The QFile closes when it leaves scope at return, so the bytes are on disk before a following
    // Send reads the file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return bytes;
  }

  // The trailer is built from the CRC32 of the whole file.
  static std::string Trailer(std::string_view file) { return UploadTrailer(Crc32(file)); }

  std::uint8_t Send(const QString& name, bool crc = true, bool system = false) {
    // Returns a TransferResult code; crc asks for the trailer, and system sends the file as a
    // system file.
    return link.SendFile(temp.path(), name, *comm, crc, system);
  }

  QString TempFile(const char* name) const { return temp.filePath(QString::fromLatin1(name)); }

  // One write call as the line saw it: its bytes and the virtual time in ms at which it went out.
  struct Write {
    std::string bytes;
    std::int64_t ms;
  };
  QTemporaryDir temp;
  std::vector<Write> writes;
};

// ---- Upload ---------------------------------------------------------------------------------

TEST_F(UploadsTest, BlocksAreAcknowledgedAndTheTrailerChecksTheWholeFile) {
  // 2500 bytes make three blocks of 1000, 1000 and 500.
  const std::string file = MakeFile(QStringLiteral("FW.BIN"), 2500);
  EXPECT_EQ(Send(QStringLiteral("FW.BIN")), TransferResult::Done);
  // The instrument sees exactly the header, the file and its trailer, stores the file as a data
  // file and rejects nothing.
  EXPECT_EQ(sim.Received(), UploadHeader(false, 2500, "FW.BIN") + file + Trailer(file));
  EXPECT_EQ(sim.State().data_files["FW.BIN"], file);
  EXPECT_EQ(sim.State().uploads_rejected, 0);

  // Header, three blocks, the two halves of the trailer.
  ASSERT_EQ(writes.size(), 6u);
  EXPECT_EQ(writes[1].bytes.size(), 1000u);
  EXPECT_EQ(writes[3].bytes.size(), 500u);
  EXPECT_GE(writes[4].ms - writes[3].ms, 100 + 500);  // pause after the block, then 500 ms
  const QStringList& shown = services.status_history[0];
  // The first status line names the file with its full path; "Waiting..." appears once for each of
  // the two blocks that more data follows, and progress reads 2000 of 2500 after them.
  EXPECT_EQ(shown.first(),
            QStringLiteral("TTransForm.SendingFile") + temp.path() + QStringLiteral("/FW.BIN"));
  EXPECT_EQ(shown.count(QStringLiteral("Waiting...")), 2);
  EXPECT_TRUE(shown.contains(QStringLiteral(
      "TTransForm.SendingfileFW.BIN - TTransForm.BytesSended2000TTransForm.OfTotal2500")));
  EXPECT_TRUE(services.status[0].isEmpty());
  EXPECT_GT(clock.PaintOnlyPumps(), 0);  // the prompts are awaited busy
}

TEST_F(UploadsTest, OneBlockExactlyAndAnEmptyFileNeedNoAcknowledgement) {
  const std::string one = MakeFile(QStringLiteral("ONE.BIN"), 1000);
  EXPECT_EQ(Send(QStringLiteral("ONE.BIN")), TransferResult::Done);
  // A single 1000-byte block has no block after it, so nothing is awaited; the writes are the
  // header, the block and the two trailer halves, with the trailer at least 600 ms after the
  // block.
  EXPECT_FALSE(services.status_history[0].contains(QStringLiteral("Waiting...")));
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_GE(writes[2].ms - writes[1].ms, 600);
  EXPECT_EQ(sim.State().data_files["ONE.BIN"], one);

  sim.ClearLog();
  MakeFile(QStringLiteral("EMPTY.BIN"), 0);
  // An empty file still sends a header and a trailer with no data between them, and the instrument
  // keeps an empty entry under its name.
  EXPECT_EQ(Send(QStringLiteral("EMPTY.BIN")), TransferResult::Done);
  EXPECT_EQ(sim.Received(), Hex("5346 01 300000000000 09 454d5054592e42494e000000 3b"
                                "00000000 0a0a0a0a"));
  ASSERT_TRUE(sim.State().data_files.count("EMPTY.BIN"));
  EXPECT_TRUE(sim.State().data_files["EMPTY.BIN"].empty());
}

TEST_F(UploadsTest, WithoutCrcNoTrailerFollows) {
  // The simulator cannot check a CRC here, and Send is asked for none; the system flag stores the
  // file among the system files.
  sim.State().crc_capable = false;
  const std::string file = MakeFile(QStringLiteral("SYS.BIN"), 1500);
  EXPECT_EQ(Send(QStringLiteral("SYS.BIN"), false, true), TransferResult::Done);
  EXPECT_EQ(sim.Received(), UploadHeader(true, 1500, "SYS.BIN") + file);
  EXPECT_EQ(sim.State().system_files["SYS.BIN"], file);
}

TEST_F(UploadsTest, TheHeadersPromptIsAwaitedButNotRequired) {
  const std::string file = MakeFile(QStringLiteral("FW.BIN"), 800);
  // The header's ">" never comes: the link waits at least 2000 ms for it, then pauses 100 and 500
  // ms as usual and sends the file anyway, which still arrives whole.
  sim.InjectFault("SF", Fault::Silence());  // no ">"
  const std::int64_t t0 = Now();
  EXPECT_EQ(Send(QStringLiteral("FW.BIN")), TransferResult::Done);
  EXPECT_GE(Now() - t0, 2000 + 100 + 500);
  EXPECT_EQ(sim.State().data_files["FW.BIN"], file);
}

TEST_F(UploadsTest, RefusedFilesSendNothing) {
  struct Case {
    const char* name;
    std::size_t size;  // 0: no such file
    const char* text;
  };
  // A missing file and a 300001-byte file are both refused before anything is written to the line,
  // each with its own error message.
  for (const Case c : {Case{"NONE.BIN", 0, "TTransForm.CannotReadFile"},
                       Case{"BIG.BIN", 300001, "TTransForm.FileTooLarge"}}) {
    SCOPED_TRACE(c.name);
    if (c.size > 0) MakeFile(QString::fromLatin1(c.name), c.size);
    EXPECT_EQ(Send(QString::fromLatin1(c.name)), TransferResult::NotDone);
    EXPECT_TRUE(sim.Received().empty());
    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back().text, QString::fromLatin1(c.text));
    EXPECT_EQ(services.messages.back().type, MsgDlgType::Error);
  }
}

TEST_F(UploadsTest, AMissingAcknowledgementEndsTheUploadAfterItsBlock) {
  MakeFile(QStringLiteral("FW.BIN"), 3500);
  // The instrument leaves out one acknowledgement: the link stops after that block and reports
  // TimeOut, but still sends the trailer, and the instrument stores nothing.
  sim.InjectFault("SF", Fault::NoAcknowledgement(1));
  EXPECT_EQ(Send(QStringLiteral("FW.BIN")), TransferResult::TimeOut);
  // Header, two blocks, the trailer all the same; the instrument keeps nothing.
  ASSERT_EQ(writes.size(), 5u);
  // Progress had reached 2000 of 3500 when the missing acknowledgement stopped the upload.
  EXPECT_TRUE(services.status_history[0].contains(QStringLiteral(
      "TTransForm.SendingfileFW.BIN - TTransForm.BytesSended2000TTransForm.OfTotal3500")));
  EXPECT_FALSE(sim.State().data_files.count("FW.BIN"));
  EXPECT_TRUE(services.status[0].isEmpty());
  // The trailer that came after the instrument gave up swallows no command.
  EXPECT_TRUE(link.KYVOKannCRC(*comm));
}

TEST_F(UploadsTest, ABlockThatCannotBeWrittenCancelsTheUpload) {
  MakeFile(QStringLiteral("FW.BIN"), 2500);
  // The first write, the header, sets the line to stall, so the first block cannot go out; the
  // link cancels with TimeOutCancel, and the instrument has only the header's bytes.
  comm->SetTrafficObserver([this](bool sent, std::string_view, std::int64_t) {
    if (sent) line->SetWriteStalled(true);  // the line takes the header, then nothing
  });
  EXPECT_EQ(Send(QStringLiteral("FW.BIN")), TransferResult::NotDone);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QStringLiteral("TTransForm.TimeOutCancel"));
  EXPECT_EQ(sim.Received().size(), kUploadHeaderSize);

  // So does a trailer that cannot be written.
  line->SetWriteStalled(false);
  sim.ClearLog();
  MakeFile(QStringLiteral("ONE.BIN"), 1000);
  int written = 0;
  // Here the second write, the single block, stalls the line, so only the trailer cannot go out,
  // and the upload is cancelled the same way.
  comm->SetTrafficObserver([&](bool sent, std::string_view, std::int64_t) {
    if (sent && ++written == 2) line->SetWriteStalled(true);
  });
  EXPECT_EQ(Send(QStringLiteral("ONE.BIN")), TransferResult::NotDone);
  EXPECT_EQ(services.messages.back().text, QStringLiteral("TTransForm.TimeOutCancel"));
}

TEST_F(UploadsTest, TheInstrumentKeepsNoFileWhoseTrailerItRejects) {
  MakeFile(QStringLiteral("FW.BIN"), 1200);
  // The instrument rejects the trailer; the link gets no answer to it and reports Done.
  sim.InjectFault("SF", Fault::CrcRejected());
  // The protocol has no answer to the trailer: the upload itself went through.
  EXPECT_EQ(Send(QStringLiteral("FW.BIN")), TransferResult::Done);
  EXPECT_EQ(sim.State().uploads_rejected, 1);
  EXPECT_FALSE(sim.State().data_files.count("FW.BIN"));
  // The instrument takes commands again.
  EXPECT_TRUE(link.KYVOKannCRC(*comm));
}

// ---- Module list ----------------------------------------------------------------------------

ModulListenTyp SomeModules() {
  // Three entries with distinct names, types from ZellTypNamen 0 to 2, Isc 9.6 + k and Ppk 300 +
  // 50·k, and a manufacturer text with a non-ASCII letter.
  ModulListenTyp list{};
  list.AnzModule = 3;
  const char* names[] = {"SimSolar SM-300", "Brightline 410 Bifacial", "Ostwind CIGS 150"};
  for (int k = 0; k < 3; ++k) {
    ModulRecTyp& m = list.Data[k];
    m.mHerst.SetText(u"Hersteller Süd");
    m.mName.Assign(names[k]);
    m.mTyp.Assign(ZellTypNamen[static_cast<std::size_t>(k)]);
    m.mIsc0 = 9.6f + static_cast<float>(k);
    m.mPpk = 300.0f + 50.0f * static_cast<float>(k);
    m.mctU = -0.003f;
  }
  // Entry 20 lies beyond AnzModule; the round trip shows that the whole record goes up while only
  // the counted entries come back.
  list.Data[20].mName.Assign("not in use, sent all the same");
  return list;
}

TEST_F(UploadsTest, ModuleListRoundTrip) {
  const ModulListenTyp sent = SomeModules();
  EXPECT_EQ(link.SendModulData(sent, *comm), TransferResult::Done);
  // The list is first written to MODULES.DAT in the temporary folder, byte for byte the record,
  // and then uploaded from there.
  QFile written(TempFile("MODULES.DAT"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), std::string(RecordBytes(sent)));
  // 4897 bytes is one count byte plus 36 entries of 136 bytes; the list goes up as a system file.
  EXPECT_TRUE(sim.Received().starts_with(UploadHeader(true, 4897, "MODULES.DAT")));
  EXPECT_EQ(sim.State().system_files["MODULES.DAT"], std::string(RecordBytes(sent)));
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, QStringLiteral("TTransForm.ModulesDataTransferred"));
  EXPECT_EQ(services.messages[0].type, MsgDlgType::Information);
  EXPECT_TRUE(services.status[0].isEmpty());

  ModulListenTyp read{};
  read.Data[3].mName.Assign("kept");
  sim.ClearLog();
  // Reading sends "RM;" and fills only the counted entries: the first three match those sent,
  // entry 3 keeps "kept", and entry 20 stays empty.
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, read, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "RM;");
  EXPECT_EQ(+read.AnzModule, 3);
  // Byte 0 of the record is the count and each entry takes 136 bytes from offset 1, so this
  // compares exactly the three entries sent.
  EXPECT_EQ(RecordBytes(read).substr(1, 3 * 136), RecordBytes(sent).substr(1, 3 * 136));
  EXPECT_EQ(read.Data[3].mName.Bytes(), "kept");
  EXPECT_EQ(read.Data[20].mName.Bytes(), "");
}

TEST_F(UploadsTest, ModuleListReadFailuresAndLongLists) {
  ModulListenTyp read{};
  // With no MODULES.DAT on the instrument the read still succeeds, with a count of 0.
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, read, *comm), TransferResult::Done);
  EXPECT_EQ(+read.AnzModule, 0);  // nothing uploaded yet

  // A count above 36: only 36 entries fit the list.
  std::string file(1 + 40 * 136, '\0');
  file[0] = 40;
  // Each entry's first byte is set to its index; Data[35].mHerst.len reading 35 shows that this
  // byte lands in the manufacturer text's length and that the 36th entry sits in place.
  for (int k = 0; k < 40; ++k)
    file[1 + 136 * static_cast<std::size_t>(k)] = static_cast<char>(k);
  sim.State().system_files["MODULES.DAT"] = file;
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, read, *comm), TransferResult::Done);
  // The count 40 is cut to 36, the number of entries the list holds.
  EXPECT_EQ(+read.AnzModule, 36);
  EXPECT_EQ(+read.Data[35].mHerst.len, 35);

  // More entries than the buffer takes.
  file.assign(1 + 61 * 136, '\0');
  file[0] = 61;
  sim.State().system_files["MODULES.DAT"] = file;
  // The read fails with ReceiveFailed instead of clipping the entries as it did for the count
  // above.
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, read, *comm), TransferResult::ReceiveFailed);

  // A reply that brings fewer entries than it counts.
  clock.Advance(10000);
  comm->FlushBuffers(true, true);
  sim.State().system_files["MODULES.DAT"] = std::string(RecordBytes(SomeModules()));
  // The reply stops at 300 bytes, fewer than three entries need, so the link waits at least 5000
  // ms, reports TimeOut and clears the status line.
  sim.InjectFault("RM", Fault::CutOff(300));
  const std::int64_t t0 = Now();
  EXPECT_EQ(link.HolModulData(state.GeraeteDaten, read, *comm), TransferResult::TimeOut);
  EXPECT_GE(Now() - t0, 5000);
  EXPECT_TRUE(services.status[0].isEmpty());
}

TEST_F(UploadsTest, ListUploadsNeedTheTemporaryFolder) {
  // A temp-folder source that returns an empty string makes both list uploads fail before sending;
  // the first message is the fixed German text.
  link.SetTempFolderSource([] { return QString(); });
  EXPECT_EQ(link.SendModulData(SomeModules(), *comm), TransferResult::NotDone);
  EXPECT_EQ(link.SendMissionData(state.MissionData, *comm), TransferResult::NotDone);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[0].text,
            QStringLiteral(u"Temporär-Verzeichnis konnte nicht ermittelt werden"));
  EXPECT_TRUE(sim.Received().empty());

  // A folder where the list cannot be written.
  services.messages.clear();
  // A directory named MODULES.DAT stands where the list file should go, so writing it fails with
  // SendFailed and nothing is sent.
  ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("MODULES.DAT")));
  link.SetTempFolderSource([this] { return temp.path(); });
  EXPECT_EQ(link.SendModulData(SomeModules(), *comm), TransferResult::SendFailed);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_TRUE(services.messages[0].text.startsWith(QLatin1String("TTransForm.CannotWriteFile")));
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(UploadsTest, TheListsTemporaryFileOnAFullDiskKeepsItsOldBytes) {
  // The helper runs the upload under full-disk conditions and gets back whether it succeeded and
  // the joined texts of its error messages.
  ExpectFullDiskKeepsTheOldFile(temp.filePath(QStringLiteral("MODULES.DAT")), [&](bool) {
    services.messages.clear();
    const std::uint8_t result = link.SendModulData(SomeModules(), *comm);
    QStringList errors;
    for (const auto& m : services.messages) {
      if (m.type == MsgDlgType::Error) errors << m.text;
    }
    return WriteOutcome{result == TransferResult::Done, errors.join(u'\n')};
  });
  EXPECT_FALSE(sim.Received().empty());  // only the write with room was sent
}

// ---- Mission list ---------------------------------------------------------------------------

void SetEntry(MissionDataType& d, int k, int customer, int plant, int part, const char16_t* name) {
  d.Dat[k].KundenNr = customer;
  d.Dat[k].AnlagenNr = plant;
  d.Dat[k].TeilNr = part;
  d.Dat[k].Name.SetText(name);
}

TEST_F(UploadsTest, MissionListRoundTrip) {
  // The list goes up as text, one "customer plant part name" line per entry ending in CR LF, and
  // non-ASCII letters become single bytes: ü as 0x81, ç as 0x87.
  MissionDataType& sent = state.MissionData;
  sent.TotalEntries = 3;
  SetEntry(sent, 0, 12, 3, 45, u"Roof south");
  SetEntry(sent, 1, 7, 80, 9, u"Dach Süd, Feld 2");
  SetEntry(sent, 2, 1001, 1, 1, u"Façade");
  EXPECT_EQ(link.SendMissionData(sent, *comm), TransferResult::Done);
  // The literal breaks after each hex escape because "d" and "a" are hex digits and would
  // otherwise extend the escape.
  const std::string text =
      "12 3 45 Roof south\r\n7 80 9 Dach S\x81"
      "d, Feld 2\r\n1001 1 1 Fa\x87"
      "ade\r\n";
  EXPECT_TRUE(sim.Received().starts_with(UploadHeader(true, text.size(), "MISSIONS.DAT")));
  EXPECT_EQ(sim.State().system_files["MISSIONS.DAT"], text);
  EXPECT_EQ(services.messages.back().text, QStringLiteral("TTransForm.MissionDataTransferred"));

  MissionDataType read{};
  sim.ClearLog();
  // Reading asks for the system file with "GSMISSIONS.DAT;" and waits with paint-only pumps; it
  // parses each line back into numbers and a name and puts each line's text into ListBox1.
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::Done);
  EXPECT_EQ(sim.Received(), "GSMISSIONS.DAT;");
  EXPECT_GT(clock.PaintOnlyPumps(), 0);
  EXPECT_EQ(+read.TotalEntries, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(+read.Dat[k].KundenNr, +sent.Dat[k].KundenNr) << k;
    EXPECT_EQ(+read.Dat[k].AnlagenNr, +sent.Dat[k].AnlagenNr) << k;
    EXPECT_EQ(+read.Dat[k].TeilNr, +sent.Dat[k].TeilNr) << k;
    EXPECT_EQ(read.Dat[k].Name.Text(), sent.Dat[k].Name.Text()) << k;
  }
  EXPECT_EQ(link.ListBox1, (QStringList{QStringLiteral("12 3 45 Roof south"),
                                        QStringLiteral(u"7 80 9 Dach Süd, Feld 2"),
                                        QStringLiteral(u"1001 1 1 Façade")}));
  EXPECT_TRUE(services.status[0].isEmpty());
}

TEST_F(UploadsTest, EmptyMissionListAndEmptyFile) {
  MissionDataType read{};
  read.TotalEntries = 5;
  // An empty list uploads just "\r\n"; reading it back gives 0 entries and a ListBox1 holding a
  // single empty line.
  EXPECT_EQ(link.SendMissionData(MissionDataType{}, *comm), TransferResult::Done);
  EXPECT_EQ(sim.State().system_files["MISSIONS.DAT"], "\r\n");
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::Done);
  EXPECT_EQ(+read.TotalEntries, 0);
  EXPECT_EQ(link.ListBox1, QStringList{QString()});

  // An empty file on the instrument gives NotDone and still resets the count to 0.
  sim.State().system_files["MISSIONS.DAT"] = "";
  read.TotalEntries = 5;
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::NotDone);
  EXPECT_EQ(+read.TotalEntries, 0);
}

TEST_F(UploadsTest, MissionFilesWithManyOrLongLines) {
  std::string text;
  // 1002 lines exceed the list: the read keeps 1001 entries, the last being "N1000", and reports
  // ReceiveFailed.
  for (int k = 0; k < 1002; ++k)
    text += std::to_string(k) + " 1 2 N" + std::to_string(k) + "\r\n";
  sim.State().system_files["MISSIONS.DAT"] = text;
  // A byte time of 0 keeps the large reply from using up virtual time.
  sim.State().byte_time_us = 0;
  MissionDataType read{};
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::ReceiveFailed);
  EXPECT_EQ(+read.TotalEntries, 1001);
  EXPECT_EQ(read.Dat[1000].Name.Bytes(), "N1000");

  // A 400-character name is cut to 50 characters in the record and its line to 255 in ListBox1;
  // the last line has no CR LF and is not read as an entry.
  sim.State().system_files["MISSIONS.DAT"] = "1 2 3 " + std::string(400, 'n') + "\r\n4 5 6 cut off";
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::Done);
  EXPECT_EQ(+read.TotalEntries, 1);
  EXPECT_EQ(read.Dat[0].Name.Bytes(), std::string(50, 'n'));
  EXPECT_EQ(link.ListBox1.size(), 1);
  EXPECT_EQ(link.ListBox1[0].size(), 255);

  // Both no reply at all and a length word claiming 5000 bytes the reply does not bring end in
  // TimeOut.
  sim.InjectFault("GS", Fault::Silence());
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::TimeOut);
  sim.InjectFault("GS", Fault::LengthWord(5000));  // fewer bytes than it says
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::TimeOut);
  // A file that does not fit the buffer with its length word.
  sim.State().system_files["MISSIONS.DAT"] = std::string(65534, 'x');
  EXPECT_EQ(link.HolMissionData(read, *comm), TransferResult::ReceiveFailed);
}

// ---- Draining ---------------------------------------------------------------------------------

TEST_F(UploadsTest, EveryUploadHasLeftThePortBeforeAFlushingCommandFollows) {
  // As through a real adapter: written bytes take their time on the line, and a flush of the
  // output throws away what has not left yet.
  line->SetOutputPaced(true);
  const std::string firmware = MakeFile(QStringLiteral("FW.BIN"), 1500);
  // A value-initialised list, which goes up as just "\r\n".
  auto missions = std::make_unique<MissionDataType>();
  struct Case {
    const char* what;
    std::function<std::uint8_t()> upload;
    std::function<bool()> arrived;
  };
  // Each case pairs an upload with a check on the simulator that its bytes arrived whole; the
  // sensor library of the fixture's firmware is 632 bytes on the line.
  const Case cases[] = {
      {"file", [&] { return Send(QStringLiteral("FW.BIN")); },
       [&] { return sim.State().data_files["FW.BIN"] == firmware; }},
      {"module list", [&] { return link.SendModulData(SomeModules(), *comm); },
       [&] { return sim.State().system_files.count("MODULES.DAT") == 1; }},
      {"mission list", [&] { return link.SendMissionData(*missions, *comm); },
       [&] { return sim.State().system_files["MISSIONS.DAT"] == "\r\n"; }},
      {"sensor library", [&] { return link.SendSensorData2(SensorDataType{}, *comm); },
       [&] { return sim.State().last_sensor_upload.size() == 632; }},
  };
  // HolFile fetches FW.BIN after each upload into this same buffer; the file data starts after two
  // leading bytes.
  std::vector<char> fetched(131071);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.upload(), TransferResult::Done);
    // "RF" flushes both buffers before its command.
    EXPECT_EQ(link.HolFile(QStringLiteral("FW.BIN"), fetched, *comm), TransferResult::Done);
    // The upload arrived whole only if the flush before "RF" discarded nothing that was still
    // leaving the port.
    EXPECT_TRUE(c.arrived());
    EXPECT_EQ(sim.State().uploads_rejected, 0);
    EXPECT_EQ(std::string_view(fetched.data() + 2, 1500), firmware);
  }
}

}  // namespace
}  // namespace dravik::testing
