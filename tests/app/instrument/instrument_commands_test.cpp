// The instrument commands of the main window against the simulated instrument on virtual
// time: the clock check and the file list, the date and time, the module, sensor and mission
// lists, and how their failures are told.
#include "app/instrument/instrument_commands.h"

#include <gtest/gtest.h>

#include "link/link_fixture.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// A fixed PC time shared by the simulator, the commands and the link, so clock offsets and the set
// date are exact.
const QDateTime kPcTime(QDate(2024, 5, 6), QTime(12, 0, 30));

class InstrumentCommandsTest : public LinkTest {
 protected:
  InstrumentCommandsTest() {
    // The simulator gets the same wall-clock figures read as UTC seconds. Its clock offset is then
    // measured from the time the commands see.
    sim.State().pc_time_s = [] {
      QDateTime t = kPcTime;
      t.setTimeSpec(Qt::UTC);
      return t.toSecsSinceEpoch();
    };
    commands.Now = [] { return kPcTime; };
    link.SetDateTimeSource([] { return kPcTime; });
    // Window hooks count openings instead of showing windows. The sensor editor records whether it
    // was asked for the extended form.
    commands.Windows.show_file_list = [this] { ++file_list_shown; };
    commands.Windows.edit_module_list = [this] { ++module_editor_shown; };
    commands.Windows.edit_sensor_list = [this](bool extended) {
      sensor_editor.push_back(extended);
    };
    commands.Windows.edit_missions = [this] { ++mission_editor_shown; };
  }

  // Counts the simulator log entries with this command.
  int Count(const std::string& command) const {
    int n = 0;
    for (const auto& e : sim.Log())
      n += e.command == command ? 1 : 0;
    return n;
  }
  // True when any message so far contains the text id.
  bool Asked(const char* id) const {
    for (const auto& m : services.messages) {
      if (m.text.contains(QLatin1String(id))) return true;
    }
    return false;
  }

  InstrumentCommands commands{state, link, *comm};
  int file_list_shown = 0;
  int module_editor_shown = 0;
  std::vector<bool> sensor_editor;
  int mission_editor_shown = 0;
};

// ---- Clock check and file list ----------------------------------------------------------

TEST_F(InstrumentCommandsTest, TheClockQuestionComesFromFiveMinutesOff) {
  // One stored measurement keeps the list non-empty, so the file list window opens in each round.
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  struct Case {
    int offset_s;
    bool asked;
  };
  // Four minutes off either way asks nothing. Six minutes asks, and Yes sends one SD.
  for (const Case& c : {Case{240, false}, Case{-240, false}, Case{360, true}}) {
    SCOPED_TRACE(c.offset_s);
    sim.State().clock_offset_s = c.offset_s;
    services.messages.clear();
    sim.ClearLog();
    if (c.asked) services.AnswerNext(mrYes);
    commands.KYVOBtnClick();
    EXPECT_EQ(Asked("IDS_100"), c.asked);
    EXPECT_EQ(Count("SD"), c.asked ? 1 : 0);
    // The connection is closed after every click.
    EXPECT_FALSE(comm->Connected());
  }
  const auto& question = services.messages.front();
  EXPECT_TRUE(question.text.contains("PC: ")) << question.text.toStdString();
  EXPECT_TRUE(question.text.contains(" - KYVO: "));
  EXPECT_EQ(question.buttons, mbYes | mbNo);
  // "SD" set the instrument's clock to the PC's.
  EXPECT_EQ(sim.ClockText(), "06.05.24 12:00");
  // The window opened in all three rounds, asked or not.
  EXPECT_EQ(file_list_shown, 3);
}

TEST_F(InstrumentCommandsTest, AClockTextThatCannotBeReadIsShownAndThenAskedAbout) {
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  sim.State().clock_text = "32.13.24 99:99";
  services.AnswerNext(mrOk);
  services.AnswerNext(mrNo);
  commands.KYVOBtnClick();
  ASSERT_GE(services.messages.size(), 2u);
  // The unreadable clock text is first shown after "ConvertErr", then the clock question follows.
  EXPECT_EQ(services.messages[0].text, "ConvertErr32.13.24 99:99");
  EXPECT_TRUE(services.messages[1].text.startsWith("IDS_100"));
  EXPECT_EQ(Count("RS"), 2);
}

TEST_F(InstrumentCommandsTest, TheFileListFillsTheWindowOrSaysTheMemoryIsEmpty) {
  // Empty instrument memory: one message and no window.
  commands.KYVOBtnClick();
  EXPECT_EQ(file_list_shown, 0);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "NoDataOnKYVO");

  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4651);
  services.messages.clear();
  commands.KYVOBtnClick();
  EXPECT_EQ(file_list_shown, 1);
  EXPECT_TRUE(services.messages.empty());
  ASSERT_EQ(commands.FileList.Entries.size(), 2u);
  EXPECT_EQ(commands.FileListCaption, "2 FilesInList");
  // The status names the first 14 characters of the serial number.
  EXPECT_EQ(commands.FileListStatus,
            "Connected " + QString::fromStdString(sim.State().serial_number.substr(0, 14)));
}

TEST_F(InstrumentCommandsTest, AListWithAnUndecodableEntryIsShownAfterOneRead) {
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  // The first list entry comes back undecodable.
  sim.InjectFault("FL", Fault::BadListEntry("XY884650BAD"));
  commands.KYVOBtnClick();
  // The undecodable entry does not cause a second list read.
  EXPECT_EQ(Count("FL"), 1);
  EXPECT_EQ(file_list_shown, 1);
  ASSERT_EQ(commands.FileList.Entries.size(), 2u);
  // The undecodable entry is kept as "ERR: " plus its raw text.
  EXPECT_EQ(commands.FileList.Entries[0].display, "ERR: XY884650BAD");
}

TEST_F(InstrumentCommandsTest, ReadFailuresAreTold) {
  struct Case {
    const char* command;
    Fault fault;
    int times;
    const char* message;
  };
  const Case cases[] = {
      {"RS", Fault::Silence(), 1, "DevNotReady1"},
      {"FL", Fault::NoAcknowledgement(), 1, "CannotRetrieveFileList"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
    services.messages.clear();
    sim.InjectFault(c.command, c.fault, c.times);
    commands.KYVOBtnClick();
    // Each failure brings exactly one message, no window and no connection left open.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].text.startsWith(c.message))
        << services.messages[0].text.toStdString();
    EXPECT_EQ(file_list_shown, 0);
    EXPECT_FALSE(comm->Connected());
  }
}

TEST_F(InstrumentCommandsTest, AMeasurementFetchedThroughTheWindowIsShownAfterwards) {
  sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
  int shown = 0;
  commands.Windows.show_measurement = [&] { ++shown; };
  // The hook fills the measurement as a fetch through the window would.
  commands.Windows.show_file_list = [this] { state.MessDaten02.AnzDaten = 99; };
  commands.KYVOBtnClick();
  EXPECT_TRUE(state.DataIsAssigned);
  // After the window closes, the data counts as assigned and is shown once.
  EXPECT_EQ(shown, 1);
}

// ---- Date and time ----------------------------------------------------------------------

TEST_F(InstrumentCommandsTest, TheClockIsSetOnlyWhenAnInstrumentAnswers) {
  // With the settings read silent, no SD is sent. The message places the port name between its two
  // text ids.
  sim.InjectFault("RS", Fault::Silence());
  commands.DatumUhrzeitaufKYVObertragen1Click();
  EXPECT_EQ(Count("SD"), 0);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_TRUE(services.messages[0].text.startsWith("DevNotReady1" + comm->Port() + "DevNotReady2"))
      << services.messages[0].text.toStdString();

  services.messages.clear();
  commands.DatumUhrzeitaufKYVObertragen1Click();
  EXPECT_EQ(Count("SD"), 1);
  // Sent as day, month, four-digit year, hour, minute and second of kPcTime.
  EXPECT_EQ(sim.State().clock_set, "06052024120030");
}

// ---- Module, sensor and mission lists -----------------------------------------------------

TEST_F(InstrumentCommandsTest, TheModuleListNeedsFirmware200) {
  // "1.99z" is refused with "Firmware2" before any RM is sent, while "2.20" opens the editor after
  // one RM.
  UseFirmware("1.99z");
  commands.EditKYVOModulDataClick();
  EXPECT_EQ(module_editor_shown, 0);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "Firmware2");
  EXPECT_EQ(Count("RM"), 0);

  UseFirmware("2.20");
  services.messages.clear();
  commands.EditKYVOModulDataClick();
  EXPECT_EQ(module_editor_shown, 1);
  EXPECT_TRUE(services.messages.empty());
  EXPECT_EQ(Count("RM"), 1);
}

TEST_F(InstrumentCommandsTest, AFailedModuleListReadOpensTheEditorOnAnEmptyList) {
  state.KYVOModulDaten.AnzModule = 5;
  // Three silent replies to the module list read.
  sim.InjectFault("RM", Fault::Silence(), 3);
  commands.EditKYVOModulDataClick();
  EXPECT_EQ(services.messages.at(0).text, "CouldNotRetrieveModulesList");
  // The old module count is reset, so the editor starts on an empty list.
  EXPECT_EQ(+state.KYVOModulDaten.AnzModule, 0);
  EXPECT_EQ(module_editor_shown, 1);
}

TEST_F(InstrumentCommandsTest, TheSensorEditorFollowsTheFirmware) {
  struct Case {
    const char* firmware;
    bool extended;
  };
  // Expected results per version string, taken as given.
  for (const Case& c : {Case{"2.013", false}, Case{"2.20", true}, Case{"1.99z", true},
                        Case{"1.99e", false}, Case{"2.0", false}, Case{"?", false}}) {
    EXPECT_EQ(InstrumentCommands::ExtendedSensorEditor(c.firmware), c.extended) << c.firmware;
  }
  UseFirmware("2.20");
  commands.KYVOSensorbibliothek1Click();
  EXPECT_EQ(sensor_editor, std::vector<bool>{true});
  // The sensor list read from the simulator fills SensorData before the editor opens.
  EXPECT_EQ(state.SensorData.Name[1].Bytes(), "Ref-Cell B");
}

TEST_F(InstrumentCommandsTest, MissionsOnlyFromTheXModelsAndTheEditorOpensAlways) {
  state.MissionData.TotalEntries = 1;
  state.MissionData.Dat[0].Name.Assign("Meier");

  // A model without X in its serial gets "OnlyCX" and no GS read, but the editor still opens.
  sim.State().serial_number = "KYVO7010C-00001";
  services.AnswerNext(mrYes);
  commands.MissionsBtnClick();
  EXPECT_EQ(services.messages.at(1).text, "OnlyCX");
  EXPECT_EQ(Count("GS"), 0);
  EXPECT_EQ(mission_editor_shown, 1);

  // An X model without a plan on it: the read fails, the plan in memory stays.
  sim.State().serial_number = "KYVO7100X-04711";
  services.messages.clear();
  services.AnswerNext(mrYes);
  commands.MissionsBtnClick();
  // The failed read gives "(1)" with its message, and the plan in memory keeps its single entry.
  EXPECT_EQ(services.messages.at(1).text, "CouldNotRetrieveMissionsList (1)");
  EXPECT_EQ(state.MissionData.Dat[0].Name.Bytes(), "Meier");
  EXPECT_EQ(+state.MissionData.TotalEntries, 1);
  EXPECT_EQ(mission_editor_shown, 2);

  // No: the editor on the plan in memory, no traffic; Cancel: nothing.
  sim.ClearLog();
  services.AnswerNext(mrNo);
  commands.MissionsBtnClick();
  services.AnswerNext(mrCancel);
  commands.MissionsBtnClick();
  // Neither No nor Cancel sends anything. Only No opens the editor, bringing the count to three.
  EXPECT_TRUE(sim.Log().empty());
  EXPECT_EQ(mission_editor_shown, 3);
}

}  // namespace
}  // namespace dravik::testing
