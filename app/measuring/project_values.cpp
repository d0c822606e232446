/*
 * Moves the dialog's project values between a measurement record and itself, and evaluates the
 * measurement in memory with them.
 */
#include "app/measuring/project_values.h"

#include "measurement/measurement_state.h"
#include "measurement/sui_file.h"

namespace dravik {

ProjectValues ProjectValues::FromRecord(const MessDatenTyp02& r) {
  ProjectValues v;
  v.DM_ModulDaten = r.ModSens.Modul;
  v.DM_Modul = r.ModSens.Modul.mName.Text();
  v.DM_Kunde = r.Kunde.Text();
  v.DM_Anlage = r.Anlage.Text();
  v.DM_Teil = r.Teil.Text();
  v.DM_ModsSer = r.ModsSer;
  v.DM_ModsPar = r.ModsPar;
  return v;
}

void ProjectValues::WriteInto(MessDatenTyp02& r, const QString& description) const {
  r.ModSens.Modul = DM_ModulDaten;
  // The whole module record is copied first and its name is then overwritten with DM_Modul. The
  // shown name therefore wins over the one in the data sheet.
  r.ModSens.Modul.mName.SetText(DM_Modul);
  r.Kunde.SetText(DM_Kunde);
  r.Anlage.SetText(DM_Anlage);
  r.Teil.SetText(DM_Teil);
  // The counts are narrowed to a byte; the range 1 to 100 that TakeModuleCount accepts fits.
  r.ModsSer = static_cast<std::uint8_t>(DM_ModsSer);
  r.ModsPar = static_cast<std::uint8_t>(DM_ModsPar);
  SetRemarkText(r, description);
}

void EvaluateWithProjectValues(MeasurementState& state, const ProjectValues& values,
                               const QString& description) {
  values.WriteInto(state.MessDaten02, description);
  ApplyReaderRepairs(state);
  state.DatenKorrektur();
  state.Berechne(false);
}

}  // namespace dravik
