#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "measurement/defines.h"
#include "measurement/firmware_gates.h"

namespace dravik {

// The irradiance-sensor library on the wire: the reply to "RO;" / "RO01;" and the payloads of
// the "GO" upload, in the layouts of the firmware generations (SensorLibraryFor).

// Takes a reply apart: `reply` is the zero-filled receive buffer (at least 632 bytes), of
// which `received` bytes arrived. Active sensor, factors and names always; then defaults for
// types, coefficients, calibration dates and probes; then what the layout carries, when more
// than 251 bytes arrived. ExtSensorPt1000 is not touched.
void TakeApartSensorLibrary(std::string_view reply, std::size_t received,
                            const SensorLibraryLayout& layout, SensorDataType& Data);

// The payload of the newer uploads as built: factors, names, types, then the extended fields
// or ten default coefficients (320, 430, 520 or 630 bytes).
std::string SensorLibraryPayload(const SensorDataType& Data, const SensorLibraryLayout& layout);

// The oldest upload's 262 bytes: active sensor, the first byte of the first factor, factors,
// names, type index bytes.
std::string OldestSensorLibraryPayload(const SensorDataType& Data);

}  // namespace dravik
