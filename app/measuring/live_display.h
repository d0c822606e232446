#pragma once

#include <QString>
#include <functional>

#include "app/measuring/measuring_context.h"

namespace dravik {

// The three values of the live display as their labels show them; "***" for none.
struct LiveMeteoTexts {
  QString irradiance;  // E_Wert: whole W/m2
  QString sensor;      // TS_Wert: degC with one decimal
  QString module;      // TM_Wert
  static LiveMeteoTexts None();
  bool operator==(const LiveMeteoTexts&) const = default;
};
// A temperature at or below -90 degC is the instrument's code for a missing probe.
LiveMeteoTexts LiveTexts(float irradiance, float sensor_temperature, float module_temperature);

// The live display of the measurement dialog (cb_LiveAnzeige, LiveAnzeigeTimerTimer) without
// its widgets: every two seconds, while switched on, the instrument's irradiance and
// temperatures. Reads skip their turn while another instrument operation or a continuous run
// is on; whenever the display stops, the box is unchecked and the labels show "***".
class LiveDisplay {
 public:
  struct Hooks {
    std::function<void(const LiveMeteoTexts&)> show;
    std::function<void(bool checked)> set_checked;  // without running the box's handler
    std::function<void(bool enabled)> set_timer;
    std::function<void(bool enabled)> start_button;  // StartEinzelMessungBtn
    std::function<bool()> run_active;
  };

  LiveDisplay(const MeasuringContext& context, Hooks hooks)
      : c_(context), hooks_(std::move(hooks)) {}

  static constexpr int kIntervalMs = 2000;
  static constexpr const char* kFirstFirmware = "2.20";

  // The box was clicked (or set by code): switches the display on or off.
  void cb_LiveAnzeige(bool checked);
  // One read.
  void LiveAnzeigeTimerTimer();
  // Stops the display from elsewhere (a measurement starts, the other page, closing).
  void Stop();

  bool On() const { return timer_on_; }

 private:
  void SetTimer(bool on);
  void Show(const LiveMeteoTexts& texts) const {
    if (hooks_.show) hooks_.show(texts);
  }
  bool RunActive() const { return hooks_.run_active && hooks_.run_active(); }
  void ClosePort() const;

  MeasuringContext c_;
  Hooks hooks_;
  bool checked_ = false;
  bool timer_on_ = false;
};

}  // namespace dravik
