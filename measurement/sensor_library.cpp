/*
 * Converts the irradiance-sensor library between the instrument's bytes and SensorDataType.
 * TakeApartSensorLibrary first fills every entry with defaults and then overwrites what the reply
 * carries. The two payload builders mostly copy the record's own field bytes through Field. Two
 * layout flags decide the shape: type_texts chooses 21-byte type texts or one index byte per
 * sensor, and extended adds coefficients, calibration dates and probe bytes.
 */
#include "measurement/sensor_library.h"

#include <algorithm>
#include <cstring>

#include "measurement/byte_fields.h"

namespace dravik {

namespace {
constexpr std::size_t kSensors = 10;
constexpr std::string_view kNoCalibrationDate = "01.01.1900";

// The record's own bytes of one field, for the payloads that carry it unchanged.
std::string_view Field(const SensorDataType& Data, std::size_t offset, std::size_t size) {
  // The span is the record's in-memory bytes at that offset, so a size covering all ten entries
  // sends the array as stored, e.g. 4 * 10 = 40 bytes for Faktor.
  return RecordBytes(Data).substr(offset, size);
}
}  // namespace

void TakeApartSensorLibrary(std::string_view b, std::size_t received,
                            const SensorLibraryLayout& layout, SensorDataType& Data) {
  // Byte 1 is not read. Factors take bytes 2..41, and the ten 21-byte names take bytes 42..251,
  // the last starting at 42 + 21 * 9 = 231.
  Data.AktSensor = static_cast<std::uint8_t>(b[0]);
  for (std::size_t k = 0; k < kSensors; ++k) {
    Data.Faktor[k] = ValueAt<float>(b, 2 + 4 * k);
    Data.Name[k] = ShortStringAt<20>(b, 42 + 21 * k);
  }
  // Defaults go in before any optional part is read, so a reply that stops early still leaves all
  // ten entries set.
  for (std::size_t k = 0; k < kSensors; ++k) {
    Data.SensorTyp[k].Assign(ZellTypNamen[0]);
    Data.SensorcTI[k] = static_cast<float>(Default_cTI);
    Data.SensorKalibDate[k].Assign(kNoCalibrationDate);
    Data.SensorPt1000[k] = 0;
  }
  // 251 is the last byte of the names, so a reply of that length or shorter carries only the base
  // block.
  if (received <= 251) return;

  // 252 = 42 + 21 * 10, the first byte after the names.
  std::size_t at = 252;
  for (std::size_t k = 0; k < kSensors; ++k) {
    if (layout.type_texts) {
      Data.SensorTyp[k] = ShortStringAt<20>(b, at + 21 * k);
    } else {
      Data.SensorTyp[k].Assign(CellTypeName(static_cast<std::uint8_t>(b[at + k])));
    }
  }
  // With texts, the types end at 252 + 210 = 462; with index bytes, at 262.
  at += layout.type_texts ? 21 * kSensors : kSensors;
  if (!layout.extended) return;

  // In the text layout the coefficients take 462..501, the dates 502..611 and the probe bytes
  // 612..621; in the index layout the same fields take 262..301, 302..411 and 412..421.
  for (std::size_t k = 0; k < kSensors; ++k) {
    Data.SensorcTI[k] = ValueAt<float>(b, at + 4 * k);
  }
  at += 4 * kSensors;
  for (std::size_t k = 0; k < kSensors; ++k) {
    Str10 date = ShortStringAt<10>(b, at + 11 * k);
    // Some firmware writes the "no date" value the ISO way.
    if (date == "1900-01-01") date.Assign(kNoCalibrationDate);
    Data.SensorKalibDate[k] = date;
  }
  at += 11 * kSensors;
  for (std::size_t k = 0; k < kSensors; ++k)
    Data.SensorPt1000[k] = static_cast<std::uint8_t>(b[at + k]);
}

// Sizes: factors and names are 250 bytes, types add 210 or 10, and then come 170 extended bytes or
// 60 default-coefficient bytes. This gives 630 or 430 bytes with extended fields, and 520 or 320
// without.
std::string SensorLibraryPayload(const SensorDataType& Data, const SensorLibraryLayout& layout) {
  std::string out;
  out += Field(Data, offsetof(SensorDataType, Faktor), 4 * kSensors);
  out += Field(Data, offsetof(SensorDataType, Name), 21 * kSensors);
  if (layout.type_texts) {
    out += Field(Data, offsetof(SensorDataType, SensorTyp), 21 * kSensors);
  } else {
    for (std::size_t k = 0; k < kSensors; ++k)
      out.push_back(static_cast<char>(CellTypeIndex(Data.SensorTyp[k].Bytes())));
  }
  if (layout.extended) {
    out += Field(Data, offsetof(SensorDataType, SensorcTI), 4 * kSensors);
    out += Field(Data, offsetof(SensorDataType, SensorKalibDate), 11 * kSensors);
    out += Field(Data, offsetof(SensorDataType, SensorPt1000), kSensors);
    // ExtSensorPt1000 goes out as the record holds it; TakeApartSensorLibrary never sets it.
    out += Field(Data, offsetof(SensorDataType, ExtSensorPt1000), kSensors);
  } else {
    // Older instruments take the default coefficient as the first six bytes of the double.
    const double cti = Default_cTI;
    char bytes[sizeof cti];
    std::memcpy(bytes, &cti, sizeof cti);
    // Ten copies of six bytes give the 60 bytes counted in the sizes above.
    for (std::size_t k = 0; k < kSensors; ++k)
      out.append(bytes, 6);
  }
  return out;
}

// 1 + 1 + 40 + 210 + 10 = 262 bytes. The types always go as index bytes here.
std::string OldestSensorLibraryPayload(const SensorDataType& Data) {
  std::string out;
  out.push_back(static_cast<char>(Data.AktSensor));
  // Record byte 1 fills the position of reply byte 1, which the reader skips.
  out += Field(Data, 1, 1);
  out += Field(Data, offsetof(SensorDataType, Faktor), 4 * kSensors);
  out += Field(Data, offsetof(SensorDataType, Name), 21 * kSensors);
  for (std::size_t k = 0; k < kSensors; ++k)
    out.push_back(static_cast<char>(CellTypeIndex(Data.SensorTyp[k].Bytes())));
  return out;
}

}  // namespace dravik
