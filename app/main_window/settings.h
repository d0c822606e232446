#pragma once

#include <QString>
#include <functional>

#include "measurement/measurement_state.h"
#include "platform/main_window_services.h"

namespace dravik {

class IniFile;

// Where the settings file and its defaults live. The program takes them from the system;
// tests give folders of their own.
struct SettingsLocations {
  QString config_dir;       // the user's configuration folder; the INI file goes below it
  QString common_data_dir;  // the data folder (database, report template, default logo)
  QString documents_dir;    // default folder for measurements and exports
  QString home_dir;         // taken when the default folder cannot be made
  QString executable;       // the program file: names the INI file, and its folder the fallback
  // The port used when the file names none usable: the first serial port the system lists.
  std::function<QString()> default_port;

  static SettingsLocations System();
};

// The user's settings file: one INI file per user and edition, named after the executable
// with the extension ".INI", in the configuration folder below `AppDataSubPath`.
//
// Reading fills the globals `ComPortName`, `DataDir`, `ExportFormat`, `ExportDir`,
// `NOCHECK500`, the diagram switches of the measurement state and the values below, which the
// main window applies (language, report logo and company, grid layout, panel width).
// Writing stores them back and keeps every other key of the file.
class Settings {
 public:
  static constexpr int kDesignPanelWidth = 320;
  static constexpr int kLanguageCount = 3;  // 1 German, 2 English, 3 Italian

  explicit Settings(MainWindowServices& services,
                    SettingsLocations locations = SettingsLocations::System());

  // Reads the settings file. False when the settings folder could not be created (the error
  // was shown; the file beside the executable or the defaults are read all the same) or the
  // file could not be read (error shown, defaults taken).
  bool ReadFromIni(MeasurementState& state);
  // Only the language of the file that ReadFromIni would read, quietly: it is applied before
  // any window is built. German when there is no file or no valid number.
  int ReadLanguage();
  // Writes the settings file; false (error shown, nothing written) when its folder cannot be
  // created or the file cannot be read or written.
  bool WriteToIni(const MeasurementState& state);

  QString IniFolder() const;    // configuration folder + `AppDataSubPath`
  QString IniFileName() const;  // "<executable name>.INI"
  QString DefaultReportLogo() const;
  QString DefaultPortName() const;
  // The documents folder for measurements and exports, made (and said so, once) when missing;
  // the home folder when it cannot be made.
  QString DefaultDataFolder();

  // A port name from the file, or the default port when it names none that this system knows
  // (empty, or a Windows device such as "\\.\COM1:" on any other system).
  QString UsablePortName(const QString& name) const;

  int Language = 1;
  QString ReportLogo;
  QString ReportFirma;
  // The results grid's saved column state (order, widths, visibility); empty: design layout.
  QString GridSettings;
  int PanelWidth = kDesignPanelWidth;  // width of the right-hand panel

 private:
  // Creates `folder` when missing (with the notice), or shows why it cannot be.
  bool EnsureFolder(const QString& folder);
  // The settings file in the configuration folder, else the one beside the executable.
  QString FileToRead() const;
  static int LanguageIn(const IniFile& ini);
  void Apply(const IniFile& ini, MeasurementState& state);

  MainWindowServices& services_;
  SettingsLocations locations_;
  QString read_from_;            // the file the settings were read from, if any
  QString default_data_folder_;  // once found or made
};

}  // namespace dravik
