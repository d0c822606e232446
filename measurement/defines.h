#pragma once

// The records that the whole program shares. They are file and wire formats: written to
// disk and exchanged with the instrument byte for byte, so every layout is fixed to the byte
// and checked below. Numbers are little endian.
//
// Fields of packed records are not aligned: copy them into locals, never take a pointer or a
// non-const reference to one (use the accessors of ShortString and plain assignment).

#include <QString>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "measurement/short_string.h"

static_assert(std::endian::native == std::endian::little,
              "records are read and written as little-endian bytes");

namespace dravik {

// Kind of a temperature probe (one byte in the records).
enum TSensorTypen : std::uint8_t { Pt1000 = 0, Pt100 = 1 };

#pragma pack(push, 1)

// 251 measured values, points 0..250.
using MessWertArray = float[251];

// A zero-terminated text of at most 255 characters in 256 bytes.
using CharArr255 = char[256];

struct KalibrierFaktorenTyp {
  float OffsU[4];
  float OffsI[4];
  float FaktU[4];
  float FaktI[4];
  float OffsT1Pt1000;
  float FaktT1Pt1000;
  float OffsStrahl;
  float FaktStrahl;
};

struct BereicheTyp {
  float Spannungen[4];  // full-scale voltages of ranges 1 to 4
  float Stroeme[4];     // full-scale currents of ranges 1 to 4
};

struct AddKalibrierFaktorenTyp {
  float OffsT1Pt100;
  float FaktT1Pt100;
  float OffsT2Pt100;
  float FaktT2Pt100;
  float OffsT2Pt1000;
  float FaktT2Pt1000;
};

// The instrument's settings record; older firmware sends only a leading part of it.
struct GeraeteDatenTyp {
  KalibrierFaktorenTyp KalFakt;
  BereicheTyp Bereiche;
  std::uint8_t GeraeteTyp;
  ShortString<25> PC_Datum;
  Str6 Firmware;  // every firmware decision compares it as a short string
  ShortString<14> SerienNr;
  Str10 KalibDate;
  float Capazitaet;
  std::uint8_t Glaettung;  // Boolean
  AddKalibrierFaktorenTyp AddKalFakt;
  std::uint8_t Reserve[16];
};

// One module data sheet as the instrument and the measurement record hold it.
struct ModulRecTyp {
  ShortString<25> mHerst;
  ShortString<40> mName;
  Str20 mTyp;  // an entry of ZellTypNamen
  float mIsc0;
  float mUoc0;
  float mIm0;
  float mUm0;
  float mPpk;
  float mPmin;  // mPpk x (1 + minus tolerance / 100)
  float mPmax;  // mPpk x (1 + plus tolerance / 100)
  float mctU;
  float mctI;
  float mctP;
  float mRs;
  float mRp;
};

// The module layout of SUI version 7.
struct V7ModulRecTyp {
  ShortString<25> mHerst;
  ShortString<40> mName;
  Str10 mTyp;
  float mIsc0;
  float mUoc0;
  float mIm0;
  float mUm0;
  float mPpk;
  float mctU;
  float mctI;
  float mctP;
  float mLaenge;
  float mBreite;
  float mFlaeche;
  float mEta;
  float mRs;
  float mRp;
  Str50 mBemerk;
};

// The comparison module of SUI version 7.
struct VergleichsModulTyp {
  std::uint8_t Definiert;  // Boolean
  std::int32_t AnzSer;
  std::int32_t AnzPar;
  V7ModulRecTyp Daten;
};

// Sensor and module of one measurement.
struct ModulSensorTyp {
  std::uint16_t ObjectNumber;
  Str20 SensorName;
  Str20 SensorTyp;  // an entry of ZellTypNamen
  double SensorKalFakt;
  Str10 SensorKalDat;
  float SensorctI;
  std::uint8_t ETSensTyp;  // TSensorTypen of the sensor temperature input
  std::uint8_t XTSensTyp;  // TSensorTypen of the external (module) temperature input
  ModulRecTyp Modul;
};

// One IV measurement: the body of a current SUI file and of the whole-record transfer.
struct MessDatenTyp02 {
  GeraeteDatenTyp Geraet;
  ModulSensorTyp ModSens;
  std::uint8_t ModsSer;
  std::uint8_t ModsPar;
  float MessZeit;
  std::uint8_t StrahlungSchwankt;  // Boolean
  float StrahlVor;
  float StrahlNach;
  float SensTemperatur;
  float ModTemperatur;
  float UmgebTemperatur;
  float Strahlung;
  MessWertArray Wert_I;
  MessWertArray Wert_U;
  std::uint16_t AnzDaten;  // index of the last point, at most 250
  Str8 MeasDate;
  Str8 MeasTime;
  Str50 Kunde;
  Str50 Anlage;
  Str50 Teil;
  Str20 DatumDerMessung;
  double Voc;
  double Isc;
  double Im;
  double Um;
  CharArr255 Bemerkung;
};

// The module list kept on the instrument (file MODULES.DAT).
struct ModulListenTyp {
  std::uint8_t AnzModule;  // at most 36
  ModulRecTyp Data[36];
};

// The irradiance-sensor list kept on the instrument.
struct SensorDataType {
  std::uint8_t AktSensor;  // 0..9
  float Faktor[10];
  Str20 SensorTyp[10];
  Str20 Name[10];
  float SensorcTI[10];
  std::uint8_t SensorPt1000[10];     // Boolean
  std::uint8_t ExtSensorPt1000[10];  // Boolean
  Str10 SensorKalibDate[10];
};

// One entry of the mission plan. The last byte is padding that carries no data.
struct MissionEntryType {
  std::int32_t KundenNr;
  std::int32_t AnlagenNr;
  std::int32_t TeilNr;
  Str50 Name;
  std::uint8_t Padding;
};

// The mission plan kept on the instrument and in plan files.
struct MissionDataType {
  std::int32_t TotalEntries;
  MissionEntryType Dat[1001];
};

#pragma pack(pop)

// One point of a computed curve: current first, then voltage.
struct TheoPunkt {
  float I;
  float U;
};
using TheoKurveArray = std::array<TheoPunkt, 51>;

static_assert(sizeof(KalibrierFaktorenTyp) == 80);
static_assert(sizeof(BereicheTyp) == 32);
static_assert(sizeof(AddKalibrierFaktorenTyp) == 24);
static_assert(sizeof(GeraeteDatenTyp) == 217);
static_assert(sizeof(ModulRecTyp) == 136);
static_assert(sizeof(V7ModulRecTyp) == 185);
static_assert(sizeof(VergleichsModulTyp) == 194);
static_assert(sizeof(ModulSensorTyp) == 205);
static_assert(sizeof(MessDatenTyp02) == 2943);
static_assert(sizeof(ModulListenTyp) == 4897);
static_assert(sizeof(SensorDataType) == 631);
static_assert(sizeof(MissionEntryType) == 64);
static_assert(sizeof(MissionDataType) == 64068);
static_assert(sizeof(TheoKurveArray) == 408);

static_assert(offsetof(GeraeteDatenTyp, Firmware) == 139);
static_assert(offsetof(GeraeteDatenTyp, SerienNr) == 146);
static_assert(offsetof(GeraeteDatenTyp, Reserve) == 201);
static_assert(offsetof(ModulRecTyp, mIsc0) == 88);
static_assert(offsetof(V7ModulRecTyp, mBemerk) == 134);
static_assert(offsetof(VergleichsModulTyp, Daten) == 9);
static_assert(offsetof(ModulSensorTyp, Modul) == 69);
static_assert(offsetof(MessDatenTyp02, ModsSer) == 422);
static_assert(offsetof(MessDatenTyp02, Wert_I) == 453);
static_assert(offsetof(MessDatenTyp02, Wert_U) == 1457);
static_assert(offsetof(MessDatenTyp02, AnzDaten) == 2461);
static_assert(offsetof(MessDatenTyp02, Kunde) == 2481);
static_assert(offsetof(MessDatenTyp02, DatumDerMessung) == 2634);
static_assert(offsetof(MessDatenTyp02, Voc) == 2655);
static_assert(offsetof(MessDatenTyp02, Bemerkung) == 2687);
static_assert(offsetof(SensorDataType, SensorTyp) == 41);
static_assert(offsetof(SensorDataType, SensorcTI) == 461);
static_assert(offsetof(SensorDataType, SensorKalibDate) == 521);
static_assert(offsetof(MissionEntryType, Padding) == 63);

template <class Record>
concept WireRecord = std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>;

static_assert(WireRecord<MessDatenTyp02> && WireRecord<MissionDataType>);

// Highest point index a record can hold.
inline constexpr int kMaxPointIndex = 250;

// ---- Typed constants ----------------------------------------------------------------------

inline constexpr std::string_view NoValueText = "--";
inline constexpr std::string_view UnknownValueText = "n.n.";

// Default column order of the results grid.
inline constexpr std::array<std::uint8_t, 4> DefaultGitterSpalten = {1, 2, 3, 4};

// The 14-byte magic of each SUI version, index 0 = version 1.
inline constexpr int kSuiMagicSize = 14;
inline constexpr std::array<std::string_view, 10> SuiMagics = {
    std::string_view("UIKenn File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn2File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn3File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn4File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn5File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn6File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn7File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn8File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn9File\x0A\x0D\x1A", 14),
    std::string_view("UIKenn0File\x0A\x0D\x1A", 14),
};

// Full-scale voltages and currents of ranges 1 to 4 assumed for old files (index 0 = range 1).
inline constexpr std::array<double, 4> SpannungsBereiche = {25, 50, 100, 250};
inline constexpr std::array<double, 4> StromBereiche = {5, 10, 20, 40};

// Cell technologies; instrument frames and old files carry an index into it.
inline constexpr std::array<std::string_view, 13> ZellTypNamen = {
    "mono", "poly", "a-Si", "CdTe", "CIS/CIGS", "GaAs",           "EFG",
    "DSSC", "HIT",  "Apex", "band", "ribbon",   "Triple Junction"};
// The cell type of an index from an instrument frame or an old file; an index outside the
// table counts as the first type.
inline constexpr std::string_view CellTypeName(std::uint8_t index) {
  return ZellTypNamen[index < ZellTypNamen.size() ? index : 0];
}
// The index of the cell type named `type` (the last equal entry), 0 when none is equal.
inline constexpr std::uint8_t CellTypeIndex(std::string_view type) {
  std::uint8_t index = 0;
  for (std::size_t k = 0; k < ZellTypNamen.size(); ++k) {
    if (ZellTypNamen[k] == type) index = static_cast<std::uint8_t>(k);
  }
  return index;
}

// Names of the probe kinds, indexed by TSensorTypen.
inline constexpr std::array<std::string_view, 2> SensorTypNamen = {"Pt1000", "Pt100"};

inline constexpr double Default_cTU = -0.0034;
inline constexpr double Default_cTP = -0.0044;
inline constexpr double Default_cTI = 0.0005;
inline constexpr double KelvinOffset = 273.15;

// Model names; the 1-based index is the model number (KYVOTyp).
inline constexpr std::array<std::string_view, 14> KYVOTypNamen = {
    "KYVO7010C", "KYVO7020C", "KYVO7030C", "KYVO7040C", "KYVO7050C", "KYVO7060C", "KYVO7070C",
    "KYVO7080C", "KYVO7090X", "KYVO7100X", "KYVO7110X", "KYVO7130Z", "KYVO7120C", "KYVO7140Z"};
// Model name of model number 1..14; empty for any other number (0 none read, 99 unknown).
inline constexpr std::string_view KYVOTypName(int model) {
  if (model < 1 || model > static_cast<int>(KYVOTypNamen.size())) return {};
  return KYVOTypNamen[static_cast<std::size_t>(model - 1)];
}

// Missing values.
inline constexpr float kNoTemperature = -99.9f;   // stored for a temperature not measured
inline constexpr double kTemperatureLimit = -50;  // at or below: not measured
inline constexpr double kNoParallelResistance = 99999.99;
inline constexpr double kNoNOCT = -999.99;

// ---- Writable globals (settings and language file replace them at start-up) ---------------

inline QString DataDir;
inline QString ExportDir;
inline QString ExportFormat = QStringLiteral("XLS");
inline QString AppDataSubPath = QStringLiteral("/Quellhaus/Dravik/");
inline QString ComPortName = QStringLiteral("\\\\.\\COM1:");
// Set by the settings file: the evaluation's 500 W/m2 minimum is switched off for this run.
inline bool NOCHECK500 = false;

// ---- Raw bytes of a record ----------------------------------------------------------------

template <WireRecord Record>
std::string_view RecordBytes(const Record& record) {
  return std::string_view(reinterpret_cast<const char*>(&record), sizeof(Record));
}

// Copies at most sizeof(Record) bytes into the record; returns false when `bytes` is shorter
// (the record then holds what was there, the rest unchanged).
template <WireRecord Record>
bool RecordFromBytes(Record& record, std::string_view bytes) {
  const std::size_t n = bytes.size() < sizeof(Record) ? bytes.size() : sizeof(Record);
  std::memcpy(reinterpret_cast<char*>(&record), bytes.data(), n);
  return n == sizeof(Record);
}

// ---- Real48, the 6-byte real of older files and firmware ----------------------------------

using Real48Bytes = std::array<std::uint8_t, 6>;

// Exponent byte 0 means 0; otherwise (1 + mantissa / 2^39) x 2^(exponent - 129) with the sign
// in the top bit of the last byte.
double Real48ToDouble(const Real48Bytes& bytes);
double Real48ToDouble(std::string_view six_bytes);  // takes the first six bytes

// Rounds to the 39-bit mantissa. Values too small for the format give 0; values too large
// (and infinities) give the largest Real48 of that sign; NaN gives 0.
Real48Bytes DoubleToReal48(double value);

// ---- A short data sheet ------------------------------------------------------------------

// Completes a data sheet of which only Isc, Uoc, Im and Um are known (an instrument frame, an
// old file): power from Im x Um, no maker or tolerances, the default power coefficient, no
// series and an open parallel resistance.
void CompleteShortDataSheet(ModulRecTyp& mod);

// ---- The remark ------------------------------------------------------------------------------

// The remark of a record as text (up to the first zero byte, at most 255 characters).
QString RemarkText(const MessDatenTyp02& record);
// Stores a remark: at most its first 255 characters, then a zero byte.
void SetRemarkText(MessDatenTyp02& record, QStringView text);

}  // namespace dravik
