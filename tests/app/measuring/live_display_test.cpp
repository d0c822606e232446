// The live meteo display: its texts, which firmware may switch it on, and its reads.
#include "app/measuring/live_display.h"

#include <gtest/gtest.h>

#include "measurement/instrument_guard.h"
#include "measuring_fixture.h"

namespace dravik::testing {
namespace {

// Irradiance is rounded to whole watts and temperatures to one decimal: 1234.6 gives "1235" and
// 25.26 gives "25.3". Temperatures of -90.0 and -99.9 show "***", while -89.5 is printed.
TEST(LiveTexts, WholeWattsAndTenthsOfDegrees) {
  EXPECT_EQ(LiveTexts(812.4f, 25.26f, -89.5f), (LiveMeteoTexts{"812", "25.3", "-89.5"}));
  EXPECT_EQ(LiveTexts(0.4f, -99.9f, -90.0f), (LiveMeteoTexts{"0", "***", "***"}));
  EXPECT_EQ(LiveTexts(1234.6f, 0.0f, 61.04f), (LiveMeteoTexts{"1235", "0.0", "61.0"}));
}

// The hooks write into plain fields, and run_active answers from a field the test sets.
class LiveDisplayTest : public MeasuringTest {
 protected:
  LiveDisplayTest() {
    LiveDisplay::Hooks hooks;
    hooks.show = [this](const LiveMeteoTexts& t) { shown = t; };
    hooks.set_checked = [this](bool checked) { box = checked; };
    hooks.set_timer = [this](bool on) { timer = on; };
    hooks.start_button = [this](bool enabled) { start_enabled = enabled; };
    hooks.run_active = [this] { return run_active; };
    live = std::make_unique<LiveDisplay>(context, hooks);
  }

  // box is set first, as a real checkbox toggle would be. The handler may clear it again through
  // set_checked.
  void Click(bool checked) {
    box = checked;
    live->cb_LiveAnzeige(checked);
  }

  std::unique_ptr<LiveDisplay> live;
  // Starts as "old", so a reset to None can be seen.
  LiveMeteoTexts shown{"old", "old", "old"};
  bool box = false;
  bool timer = false;
  bool start_enabled = true;
  bool run_active = false;
};

// "2.20" and "2.3" can switch the display on; "2.2", "2.19" and "2.013" cannot. A refusal gives
// one message and leaves the box unchecked, the timer off and the port closed. Either way the
// display starts at None.
TEST_F(LiveDisplayTest, FromFirmware220On) {
  const std::pair<const char*, bool> cases[] = {
      {"2.20", true}, {"2.3", true}, {"2.2", false}, {"2.19", false}, {"2.013", false}};
  for (const auto& [firmware, capable] : cases) {
    SCOPED_TRACE(firmware);
    UseInstrument(firmware);
    services.messages.clear();
    shown = {"old", "old", "old"};
    Click(true);
    EXPECT_EQ(timer, capable);
    EXPECT_EQ(box, capable);
    EXPECT_EQ(shown, LiveMeteoTexts::None());
    EXPECT_EQ(comm->Connected(), capable);
    if (!capable) {
      ASSERT_EQ(services.messages.size(), 1u);
      EXPECT_EQ(services.messages[0].text, "TDauerMessungDlg.FirmwareNotCapable");
    }
    Click(false);
    EXPECT_FALSE(timer);
    EXPECT_FALSE(comm->Connected());
  }
}

// Each tick sends one "TX;". A port closed in between is opened again. A silent reply shows None
// but keeps the timer running, and Stop clears everything.
TEST_F(LiveDisplayTest, ReadsShowTheValuesAndStopClearsThem) {
  sim.State().meteo.irradiance = 812.4;
  sim.State().meteo.sensor_temperature = 25.26;
  sim.State().meteo.module_temperature = -99.9;
  Click(true);
  sim.ClearLog();
  live->LiveAnzeigeTimerTimer();
  EXPECT_EQ(sim.Received(), "TX;");
  EXPECT_EQ(shown, (LiveMeteoTexts{"812", "25.3", "***"}));
  EXPECT_TRUE(timer);
  EXPECT_TRUE(start_enabled);

  // A run closed the port: the next read opens it again.
  comm->Disconnect();
  live->LiveAnzeigeTimerTimer();
  EXPECT_EQ(sim.Received(), "TX;TX;");

  sim.InjectFault("TX", kyvo_sim::Fault::Silence());
  live->LiveAnzeigeTimerTimer();
  EXPECT_EQ(shown, LiveMeteoTexts::None());
  EXPECT_TRUE(timer);  // the next read follows

  live->Stop();
  EXPECT_FALSE(box);
  EXPECT_FALSE(timer);
  EXPECT_EQ(shown, LiveMeteoTexts::None());
}

// While a guard is held, a tick sends nothing and switching on is refused. While run_active
// reports true, a tick sends nothing but the timer stays on.
TEST_F(LiveDisplayTest, NoTrafficInsideAnotherOperation) {
  Click(true);
  sim.ClearLog();
  {
    InstrumentGuard cycle(u"Dauermessung");
    live->LiveAnzeigeTimerTimer();  // skips its turn
    Click(false);
    services.messages.clear();
    Click(true);  // refused
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "TTransForm.InstrumentBusy");
    EXPECT_FALSE(box);
    EXPECT_FALSE(timer);
  }
  Click(true);
  sim.ClearLog();
  run_active = true;
  live->LiveAnzeigeTimerTimer();
  EXPECT_EQ(sim.Received(), "");
  EXPECT_TRUE(timer);
}

}  // namespace
}  // namespace dravik::testing
