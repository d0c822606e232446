/*
 * Runs one sweep by the transfer that the firmware selects, using the state's current voltage and
 * current ranges. The curve goes out of MessDaten02 and back into it. Two helpers serve the oldest
 * instruments' separate meteo read and the irradiance clamp.
 */
#include "app/measuring/measure_transfer.h"

#include <cmath>

#include "measurement/curve_frames.h"
#include "measurement/measurement_state.h"
#include "measurement/trans_form.h"

namespace dravik {

std::uint8_t TransferOutcome::Code() const {
  // For RY and RR only the low four bits count, e.g. 0x13 gives 0x03, so a start failure matches
  // the fetch failure of the same code.
  if (variant == MeasureVariant::RY || variant == MeasureVariant::RR) return result & 0x0F;
  return result;
}

bool TransferOutcome::StartFailed() const {
  return (variant == MeasureVariant::RY || variant == MeasureVariant::RR) &&
         (result & TransferResult::StartFailedOffset) != 0;
}

TransferOutcome RunMeasureTransfer(TTransForm& link, TCommPortDriver& comm, MeasurementState& state,
                                   std::string_view firmware) {
  TransferOutcome outcome;
  outcome.variant = MeasurementFor(firmware);
  // The transfers fill what their frame carries; the rest of the record stays.
  CurveData data = CurveData::FromRecord(state.MessDaten02);
  const std::uint8_t u = state.ActSpannung;
  const std::uint8_t i = state.ActStrom;
  switch (outcome.variant) {
    case MeasureVariant::RB:
      outcome.result = link.MachMessung(u, i, data, comm);
      break;
    case MeasureVariant::RX:
      outcome.result = link.MachMessung2(u, i, data, comm);
      break;
    case MeasureVariant::RY:
      outcome.result = link.MachMessung3(u, i, data, comm);
      break;
    case MeasureVariant::RR:
      outcome.result = link.MachMessung4(u, i, data, comm);
      break;
  }
  // Stored back even when the transfer failed; the caller decides whether to clear the record.
  data.StoreInto(state.MessDaten02);
  return outcome;
}

std::uint8_t FetchMeteoOfOldestInstrument(TTransForm& link, TCommPortDriver& comm,
                                          MeasurementState& state) {
  MessDatenTyp02& m = state.MessDaten02;
  // Seeded with the record's values, so what the read leaves in them on failure is what gets
  // stored.
  float temperature = m.SensTemperatur;
  float irradiance = m.Strahlung;
  const std::uint8_t result = link.HolTempStrahl(temperature, irradiance, comm);
  m.SensTemperatur = temperature;
  m.Strahlung = irradiance;
  m.ModTemperatur = m.SensTemperatur;
  return result;
}

void ClampIrradiance(MeasurementState& state) {
  const float e = state.MessDaten02.Strahlung;
  // Written as !(e >= 0) so that NaN is caught too, since every comparison with NaN is false; -0.5
  // and NaN both become 0.
  if (!(e >= 0)) state.MessDaten02.Strahlung = 0;
}

}  // namespace dravik
