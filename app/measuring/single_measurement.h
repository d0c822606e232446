#pragma once

#include "app/measuring/measurement_command.h"
#include "app/measuring/measurement_storage.h"
#include "app/measuring/project_values.h"

namespace dravik {

// The single measurement of the measurement dialog (StartEinzelMessungBtnClick without its
// widgets): the measurement command, then the project values, the evaluation, the SUI file
// and the export of a measurement that delivered its curve. A failed one stores nothing.
class SingleMeasurement {
 public:
  explicit SingleMeasurement(const MeasuringContext& context) : c_(context) {}

  // Refused (the instrument guard is held elsewhere): the busy message and nothing else.
  MeasureOutcome Run(const StorageSettings& storage, const ProjectValues& values,
                     const QString& description);

  const StoreResult& Stored() const { return stored_; }

 private:
  MeasuringContext c_;
  StoreResult stored_;
};

}  // namespace dravik
