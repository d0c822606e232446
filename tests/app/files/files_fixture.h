/*
 * Builds measurement files for the file-window tests. SuiSpec holds the few fields the tests vary,
 * and SuiRecord turns it into a full record, starting from the record of a cleared
 * MeasurementState. WriteSui writes that record with SuiFileBytes under a given name. WriteFile
 * writes any bytes, including damaged ones, and ReadAll reads a file back so tests can compare
 * contents byte for byte.
 */
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "measurement/measurement_state.h"
#include "measurement/sui_file.h"

namespace dravik::testing {

// A current SUI record with a short curve, a date and project names.
struct SuiSpec {
  // Dates are given as day.month.year text, which the record stores as is.
  QString date = QStringLiteral("24.03.2010 11:30:12");
  float voc = 37.2f;
  float isc = 8.3f;
  QString customer = QStringLiteral("Sonne AG");
  QString plant = QStringLiteral("Dach");
  QString part = QStringLiteral("Ost");
  QString module = QStringLiteral("M 300");
  QString remark;
  // The number of curve points written, ranging from 0 to the size of Wert_U and Wert_I.
  int points = 3;  // 0: a file without points
};

inline MessDatenTyp02 SuiRecord(const SuiSpec& s) {
  MeasurementState state;
  // Starting from a cleared state fills every field the spec does not set with the values
  // ClearData gives.
  state.ClearData();
  MessDatenTyp02 m = state.MessDaten02;
  m.DatumDerMessung.SetText(s.date);
  m.Voc = s.voc;
  m.Isc = s.isc;
  m.Kunde.SetText(s.customer);
  m.Anlage.SetText(s.plant);
  m.Teil.SetText(s.part);
  m.ModSens.Modul.mName.SetText(s.module);
  // Irradiance and temperatures are fixed at 1000 and 25, so each test record describes the same
  // conditions.
  m.Strahlung = 1000;
  m.ModTemperatur = 25;
  m.SensTemperatur = 25;
  SetRemarkText(m, s.remark);
  // AnzDaten holds the point count minus one, so 3 points store 2; with no points it stays 0.
  m.AnzDaten = static_cast<std::uint16_t>(s.points > 0 ? s.points - 1 : 0);
  for (int i = 0; i < s.points; ++i) {
    // t runs from 0 to 1 over the points, so 3 points give t = 0, 0.5 and 1; a single point stays
    // at t = 0 to avoid dividing by zero.
    const float t = s.points == 1 ? 0.f : static_cast<float>(i) / static_cast<float>(s.points - 1);
    m.Wert_U[i] = s.voc * t;
    m.Wert_I[i] = s.isc * (1 - t * t * t);
  }
  return m;
}

inline QString WriteFile(const QDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  // A failed open is reported through gtest but does not stop the test. The path is returned even
  // then.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  return path;
}

inline QString WriteSui(const QDir& dir, const QString& name, const SuiSpec& spec = {}) {
  return WriteFile(dir, name, SuiFileBytes(SuiRecord(spec)));
}

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // An unreadable file yields empty bytes, so comparisons against it fail instead of throwing.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace dravik::testing
