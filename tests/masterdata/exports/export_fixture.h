/*
 * Helpers shared by the export tests. One fills a measurement with three fixed points and a set of
 * results, so every exported file has the same content. The others read, write and list files in
 * the tests' temporary folders. FileBytes returns a marker when a file cannot be opened, so a
 * missing file makes an equality assertion fail instead of stopping the test.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "measurement/measurement_state.h"
#include "support/fake_services.h"

namespace dravik::testing {

// A measurement of three points (AnzDaten = 2), the middle one 12.5 V / 3.25 A, with its
// results set as an evaluation would leave them.
inline void FillExportMeasurement(MeasurementState& s) {
  MessDatenTyp02& d = s.MessDaten02;
  d.AnzDaten = 2;
  const float u[] = {0.0f, 12.5f, 20.0f};
  const float i[] = {3.5f, 3.25f, 0.0f};
  for (int k = 0; k < 3; ++k) {
    d.Wert_U[k] = u[k];
    d.Wert_I[k] = i[k];
  }
  d.SensTemperatur = 25.0f;
  d.Strahlung = 1000.0f;
  d.ModTemperatur = 45.5f;
  d.Um = 12.5;
  d.Im = 3.25;
  d.Voc = 20.0;
  d.Isc = 3.5;
  d.DatumDerMessung.SetText(u"24.03.10 11:30");
  d.Geraet.SerienNr.SetText(u"KYVO-1234");
  d.ModSens.SensorName.SetText(u"Ref 7");
  s.Pm = 40.625;
  s.UPmax0 = 13.0;
  s.IPMax0 = 3.5;
  s.Ppk = 45.5;
  s.Uoc0 = 21.0;
  s.Isc0 = 3.75;
  s.Rs = 0.5;
  s.Rp = 250.0;
}

inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  // The marker never equals the content any test expects, so a file that cannot be read shows up
  // as a mismatch.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Truncate makes a shorter write replace the whole file, with no old bytes left at its end. If
  // the open fails, nothing is written and no error is raised.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

inline QStringList FolderEntries(const QString& folder) {
  // Hidden entries are included and "." and ".." are left out. Entries are sorted by name, so the
  // result can be compared with a literal list.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace dravik::testing
