// The measurement command against the simulated instrument: transfer by firmware, the record
// it leaves, failures and the question before unsaved work is replaced.
#include "app/measuring/measurement_command.h"

#include <gtest/gtest.h>

#include "measuring_fixture.h"

namespace dravik::testing {
namespace {

using kyvo_sim::Fault;

// Sets up the measurement command against the fixture's simulated instrument and state.
class MeasurementCommandTest : public MeasuringTest {
 protected:
  // A new MeasurementCommand is built on every call, so only the shared context and state carry
  // over from one measurement to the next.
  MeasureOutcome Measure() { return MeasurementCommand(context).Messung(); }
};

TEST_F(MeasurementCommandTest, EachFirmwareMeasuresWithItsTransfer) {
  // Each generation's expected traffic after the settings read. The "?" firmware ends with an
  // extra TS; and expects 25 degrees, "1.97" expects none at all, and all the others expect 42.
  struct Case {
    const char* firmware;
    const char* sent;          // after "RS;"
    float module_temperature;  // "?": the sensor's stands in
  };
  const Case cases[] = {
      {"?", "SM4,4;RB;TS;", 25.0f},
      {"1.97", "SM4,4;RX;", kNoTemperature},
      {"1.98", "SM4,4;RY;", 42.0f},
      {"1.99o", "SM4,4;RY;", 42.0f},
      {"1.99p", "SM4,4;RRcurrmeas.tmp;", 42.0f},
      {"2.00", "SM4,4;RY;", 42.0f},
      {"2.013", "SM4,4;RY;", 42.0f},
  };
  // A fixed PC time makes the stored date predictable: 7 May 2019 14:03:59 is stored as
  // "07.05.2019 14:03:59".
  const QDateTime pc_time(QDate(2019, 5, 7), QTime(14, 3, 59));
  context.now = [&] { return pc_time; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    UseInstrument(c.firmware);
    // A negative irradiance checks that the record stores 0 in its place (see the Strahlung check
    // below).
    sim.State().meteo.irradiance = -3.0;
    // The per-case reset. The log is cleared so Received holds only this case's traffic, and
    // DataModified is set false so no question about unsaved work is asked.
    sim.ClearLog();
    state.MessDaten02.AnzDaten = 0;
    state.DataModified = false;
    state.ActSpannung = 2;

    // On failure, the last service message is printed to explain why.
    ASSERT_EQ(Measure(), MeasureOutcome::Measured)
        << (services.messages.empty() ? "" : services.messages.back().text.toStdString());
    EXPECT_EQ(sim.Received(), std::string("RS;") + c.sent);
    const MessDatenTyp02& m = state.MessDaten02;
    // AnzDaten counts one less than the simulator's points: it is the last index, not the count.
    EXPECT_EQ(m.AnzDaten + 1, sim.State().points);
    EXPECT_EQ(m.Geraet.Firmware.Bytes(), state.GeraeteDaten.Firmware.Bytes());
    EXPECT_EQ(m.DatumDerMessung.Bytes(), "07.05.2019 14:03:59");
    EXPECT_EQ(float{m.Strahlung}, 0.0f);  // negative irradiance stored as none
    const float module = m.ModTemperatur;
    EXPECT_NEAR(module, c.module_temperature, 0.01);
    EXPECT_TRUE(state.DataModified);  // unsaved, whatever the firmware
    EXPECT_TRUE(state.DataIsAssigned);
    // The command opens the port itself and must close it again after a success.
    EXPECT_FALSE(comm->Connected());
    EXPECT_GT(canvas_draws, 0);
    EXPECT_EQ(services.status[0], QString());
  }
}

TEST_F(MeasurementCommandTest, AFailedTransferLeavesNoPointsAndTellsWhy) {
  struct Case {
    const char* firmware;
    const char* command;
    Fault fault;
    const char* message;
  };
  // Each case makes one command fail for its firmware. The message checked is the one that failure
  // leaves.
  const Case cases[] = {
      // Start failures of the newest transfers (19, 20, 25) count as the fetch's 3, 4, 9.
      {"1.99p", "SM", Fault::Silence(), "DevNotReady1"},
      {"1.99p", "SM", Fault::WrongStartReply("XX;"), "NotYetReady"},
      {"2.013", "SM", Fault::WrongStartReply("XX;"), "NotYetReady"},
      // A silent fetch uses up its attempts (5).
      {"2.00", "RY", Fault::Silence(), "DoesNotReact"},
      {"1.97", "RX", Fault::Silence(), "DoesNotReact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firmware) + " " + c.command);
    UseInstrument(c.firmware);
    // Builds a previous measurement, with a file name, a remark and Max_U, so the test can show
    // that a failure leaves none of it behind.
    sim.ClearFaults();
    sim.InjectFault(c.command, c.fault, 10);
    services.messages.clear();
    state.DataModified = false;
    state.CurrentFileName = QStringLiteral("/data/previous.SUI");
    SetRemarkText(state.MessDaten02, u"previous");
    state.Max_U = 40;
    canvas_draws = 0;

    EXPECT_EQ(Measure(), MeasureOutcome::Failed);
    ASSERT_EQ(services.messages.size(), 1u);
    // Only the start of the text is compared, because the message can continue with further
    // details.
    EXPECT_TRUE(services.messages[0].text.startsWith(QString::fromLatin1(c.message)))
        << services.messages[0].text.toStdString();
    // After a failure the record holds no points, zero voltages and the date "n.n.".
    EXPECT_EQ(int{state.MessDaten02.AnzDaten}, 0);
    EXPECT_EQ(float{state.MessDaten02.Wert_U[3]}, 0.0f);
    EXPECT_EQ(state.MessDaten02.DatumDerMessung.Bytes(), "n.n.");
    EXPECT_FALSE(state.DataModified);
    EXPECT_FALSE(state.DataIsAssigned);
    // Nothing of the previous measurement is left to be shown or saved under its name.
    EXPECT_EQ(state.CurrentFileName, QString());
    EXPECT_EQ(RemarkText(state.MessDaten02), QString());
    EXPECT_EQ(state.Max_U, 0.0f);
    EXPECT_GT(canvas_draws, 0);  // the empty diagram
    EXPECT_FALSE(comm->Connected());
  }
}

TEST_F(MeasurementCommandTest, UnreadableSettingsStartNoMeasurement) {
  // Makes the settings read "RS" fail, so the start command "SM" must never go out.
  sim.InjectFault("RS", Fault::Silence(), 10);
  EXPECT_EQ(Measure(), MeasureOutcome::Failed);
  EXPECT_EQ(sim.Received().find("SM"), std::string::npos);
  ASSERT_EQ(services.messages.size(), 1u);
  // The message joins catalog ids with the port name between them.
  EXPECT_EQ(services.messages[0].text, "DevNotReady1/dev/ttyKYVODevNotReady2\r\nDevNotReady3");
}

// The first measurement leaves unsaved data. Answering No or Cancel to "DiscardChanges" cancels
// with the record unchanged byte for byte and nothing sent; only Yes measures again.
TEST_F(MeasurementCommandTest, KeepingUnsavedWorkChangesNothing) {
  ASSERT_EQ(Measure(), MeasureOutcome::Measured);
  const MessDatenTyp02 before = state.MessDaten02;
  sim.ClearLog();
  for (int answer : {mrNo, mrCancel}) {
    services.AnswerNext(answer);
    EXPECT_EQ(Measure(), MeasureOutcome::Cancelled);
    EXPECT_EQ(services.messages.back().text, "DiscardChanges");
    // memcmp compares the whole record byte for byte, so any field the command touched would show
    // here.
    EXPECT_EQ(std::memcmp(&before, &state.MessDaten02, sizeof before), 0);
    EXPECT_TRUE(state.DataModified);
    EXPECT_EQ(sim.Received(), "");
  }
  services.AnswerNext(mrYes);
  EXPECT_EQ(Measure(), MeasureOutcome::Measured);
}

}  // namespace
}  // namespace dravik::testing
