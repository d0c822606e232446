#pragma once

#include <QString>

#include "measurement/defines.h"

namespace dravik {

class MeasurementState;

// The project values of the measurement dialog, written into every measurement it takes.
struct ProjectValues {
  ModulRecTyp DM_ModulDaten{};  // data sheet of the module
  QString DM_Modul;             // its name as shown and stored
  QString DM_Kunde;
  QString DM_Anlage;
  QString DM_Teil;
  int DM_ModsSer = 1;
  int DM_ModsPar = 1;

  // Those of the measurement in memory (the last one taken or opened).
  static ProjectValues FromRecord(const MessDatenTyp02& record);
  // Into the record, with the description as its remark (cut to what the record holds).
  void WriteInto(MessDatenTyp02& record, const QString& description) const;
};

// The values into the measurement, then evaluated as its reopened file will be: the reader's
// temperature repairs, the module's coefficients, the correction and the evaluation.
void EvaluateWithProjectValues(MeasurementState& state, const ProjectValues& values,
                               const QString& description);

}  // namespace dravik
