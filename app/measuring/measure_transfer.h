#pragma once

#include <cstdint>
#include <string_view>

#include "measurement/firmware_gates.h"

namespace dravik {

class MeasurementState;
class TCommPortDriver;
class TTransForm;

// One sweep by the transfer that the firmware text asks for, fetched into the state's record
// (ranges as they stand). The single measurement and the continuous run share it.
struct TransferOutcome {
  MeasureVariant variant = MeasureVariant::RB;
  std::uint8_t result = 0;
  // The failure code to act on: the start's offset (16) removed for the two newest
  // transfers, so that a failed start counts like the same failure of the fetch.
  std::uint8_t Code() const;
  bool StartFailed() const;
};
TransferOutcome RunMeasureTransfer(TTransForm& link, TCommPortDriver& comm, MeasurementState& state,
                                   std::string_view firmware);

// The oldest instruments send the meteo values apart ("TS;"): the sensor temperature stands
// for the module's too, also when the read failed.
std::uint8_t FetchMeteoOfOldestInstrument(TTransForm& link, TCommPortDriver& comm,
                                          MeasurementState& state);

// A negative or undefined irradiance is stored as 0.
void ClampIrradiance(MeasurementState& state);

}  // namespace dravik
