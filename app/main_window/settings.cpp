/*
 * Loads and saves the main window's settings in an INI file and locates the folders they use.
 * SettingsLocations carries the system folders, the executable path and a default port function,
 * and Settings builds the INI folder below the config folder from AppDataSubPath. ReadFromIni or
 * ReadLanguage must run first, because they set AppDataSubPath from the language text
 * "GlobalIniPath", which IniFolder, DefaultReportLogo and WriteToIni then use. read_from_ links
 * reading and writing: a save starts from the file read last, so keys this class does not write
 * survive.
 */
#include "app/main_window/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <array>
#include <utility>

#include "masterdata/exports/export_file_types.h"
#include "measurement/defines.h"
#include "measurement/util.h"
#include "platform/ini_file.h"

namespace dravik {

namespace {

constexpr QStringView kOptions = u"OPTIONS";
constexpr QStringView kPath = u"PATH";
constexpr QStringView kDiagram = u"DIAGRAM";
constexpr QStringView kReport = u"REPORT";
constexpr QStringView kGrid = u"GRID1";

// PANELW is kept only from 1 to 499.
constexpr int kMaxPanelWidth = 500;  // exclusive

// The diagram switches in the order they are written.
struct DiagramSwitch {
  QStringView key;
  // A pointer to a bool member of MeasurementState, so one loop reads and writes all nine flags.
  bool MeasurementState::*flag;
};
constexpr std::array<DiagramSwitch, 9> kDiagramSwitches = {{
    {u"SHOWMPP", &MeasurementState::Show_MPP},
    {u"SHOWPOINTS", &MeasurementState::Show_Points},
    {u"SHOWTHEO", &MeasurementState::Show_Theo},
    {u"SHOWNOCT", &MeasurementState::Show_NOCT},
    {u"SHOWNENN", &MeasurementState::Show_Nenn},
    {u"SHOWSTC", &MeasurementState::Show_STCGraph},
    {u"SHOWP", &MeasurementState::Show_PGraph},
    {u"SHOWLEGEND", &MeasurementState::Show_Legend},
    {u"SHOWMAX", &MeasurementState::GrafikAnpassen},
}};

// A language file may give the sub-path Windows-style ("\Quellhaus\Dravik\").
QString NormalizedSubPath(QString sub_path) {
  sub_path.replace(u'\\', u'/');
  // Leading and trailing slashes are added, so "App\Data" becomes "/App/Data/" and an empty path
  // becomes "/".
  if (!sub_path.startsWith(u'/')) sub_path.prepend(u'/');
  if (!sub_path.endsWith(u'/')) sub_path.append(u'/');
  return sub_path;
}

QString FolderBelow(const QString& base, const QString& sub_path) {
  // cleanPath removes doubled and trailing slashes, so the slash is added again. "/home/u/.config"
  // with "/App/" gives "/home/u/.config/App/".
  return QDir::cleanPath(base + sub_path) + u'/';
}

QString FirstSerialPort() {
  const auto ports = QSerialPortInfo::availablePorts();
  // With no ports found, a fixed device name is used.
  if (!ports.isEmpty()) return ports.front().systemLocation();
  return QStringLiteral("/dev/ttyUSB0");
}

}  // namespace

SettingsLocations SettingsLocations::System() {
  SettingsLocations l;
  l.config_dir = SpecialFolderPath(kFolderAppData);
  l.common_data_dir = SpecialFolderPath(kFolderCommonAppData);
  l.documents_dir = SpecialFolderPath(kFolderDocuments);
  l.home_dir = QDir::homePath();
  l.executable = QCoreApplication::applicationFilePath();
  // Stored as a function, so the ports are listed only when a default is needed.
  l.default_port = FirstSerialPort;
  return l;
}

Settings::Settings(MainWindowServices& services, SettingsLocations locations)
    : services_(services), locations_(std::move(locations)) {}

QString Settings::IniFolder() const {
  return FolderBelow(locations_.config_dir, AppDataSubPath);
}

QString Settings::IniFileName() const {
  // The executable's name without its suffixes plus ".INI"; "/opt/x/app" gives "app.INI".
  return QFileInfo(locations_.executable).completeBaseName() + QStringLiteral(".INI");
}

QString Settings::DefaultReportLogo() const {
  return FolderBelow(locations_.common_data_dir, AppDataSubPath) +
         QStringLiteral("Report-Logo.BMP");
}

QString Settings::DefaultPortName() const {
  // An empty default_port function falls back to the system's first port.
  return locations_.default_port ? locations_.default_port() : FirstSerialPort();
}

QString Settings::UsablePortName(const QString& name) const {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return DefaultPortName();
#ifndef Q_OS_WIN
  static const QRegularExpression kDosPort(QStringLiteral("^COM\\d+:?$"),
                                           QRegularExpression::CaseInsensitiveOption);
  // Outside Windows, DOS names such as "COM3", "com12:" or a "\\.\" path cannot be opened, so the
  // default port takes their place.
  if (trimmed.startsWith(u"\\\\.\\") || kDosPort.match(trimmed).hasMatch()) {
    return DefaultPortName();
  }
#endif
  return trimmed;
}

bool Settings::EnsureFolder(const QString& folder) {
  // An existing folder passes silently; otherwise the user is told whether mkpath made it.
  if (QFileInfo(folder).isDir()) return true;
  const QString shown = QDir::toNativeSeparators(folder);
  if (!QDir().mkpath(folder)) {
    services_.MessageDlg(
        services_.GetTextOrDefault(u"IDS_34") + shown + services_.GetTextOrDefault(u"IDS_35"),
        MsgDlgType::Error, mbOK);
    return false;
  }
  services_.MessageDlg(
      services_.GetTextOrDefault(u"IDS_34") + shown + services_.GetTextOrDefault(u"IDS_37"),
      MsgDlgType::Information, mbOK);
  return true;
}

QString Settings::DefaultDataFolder() {
  // The cached folder is reused while it exists; if it was removed, it is made again.
  if (!default_data_folder_.isEmpty() && QFileInfo(default_data_folder_).isDir())
    return default_data_folder_;
  const DefaultFolder folder =
      MakeDefaultDataFolder(locations_.documents_dir,
                            locations_.home_dir.isEmpty() ? QDir::homePath() : locations_.home_dir);
  if (folder.created) {
    services_.MessageDlg(services_.GetTextOrDefault(u"IDS_34") +
                             QDir::toNativeSeparators(folder.path) +
                             services_.GetTextOrDefault(u"IDS_37"),
                         MsgDlgType::Information, mbOK);
  }
  default_data_folder_ = folder.path;
  return default_data_folder_;
}

int Settings::LanguageIn(const IniFile& ini) {
  const int language = ini.ReadInteger(kOptions, u"LANG", 1);
  // Values out of 1..kLanguageCount, e.g. 0, fall back to 1.
  return language < 1 || language > kLanguageCount ? 1 : language;
}

QString Settings::FileToRead() const {
  const QString file = IniFolder() + IniFileName();
  // The file in the config folder wins; otherwise the one beside the executable is read.
  if (QFileInfo::exists(file)) return file;
  return QFileInfo(locations_.executable).absolutePath() + u'/' + IniFileName();
}

int Settings::ReadLanguage() {
  AppDataSubPath = NormalizedSubPath(services_.GetTextOrDefault(u"GlobalIniPath"));
  const QString file = FileToRead();
  IniFile ini;
  // Reads no folders and shows no dialogs; a missing or unreadable file gives language 1.
  if (!QFileInfo::exists(file) || !ini.Load(file)) return 1;
  return LanguageIn(ini);
}

bool Settings::ReadFromIni(MeasurementState& state) {
  AppDataSubPath = NormalizedSubPath(services_.GetTextOrDefault(u"GlobalIniPath"));
  bool ok = EnsureFolder(IniFolder());
  const QString file = FileToRead();

  IniFile ini;
  // Cleared, so a file that failed to load never becomes the base of a later save.
  read_from_.clear();
  if (QFileInfo::exists(file)) {
    if (ini.Load(file)) {
      read_from_ = file;
    } else {
      services_.MessageDlg(
          services_.GetTextOrDefault(u"IniNotRead") + QDir::toNativeSeparators(file),
          MsgDlgType::Error, mbOK);
      ok = false;
    }
  }
  // Without a file every key gives its default; the grid and the panel keep their design.
  Apply(ini, state);
  // False when the INI folder could not be made or the file could not be loaded; the defaults are
  // applied either way.
  return ok;
}

void Settings::Apply(const IniFile& ini, MeasurementState& state) {
  ComPortName = UsablePortName(ini.ReadString(kOptions, u"PORTNAME", QString()));
  // The default folder is made only when a folder is taken from it.
  DataDir = ini.ValueExists(kPath, u"LASTDIR") ? ini.ReadString(kPath, u"LASTDIR", {})
                                               : DefaultDataFolder();
  Language = LanguageIn(ini);
  NOCHECK500 = ini.ReadBool(kOptions, u"NOCHECK500", false);
  ExportFormat = ini.ReadString(kOptions, u"EXPORT", QLatin1String(ExportFileExt[0]));
  // The dialogs find the format by its extension as spelt in ExportFileExt.
  if (const int format = ExportFormatOf(ExportFormat); format >= 0)
    ExportFormat = QLatin1String(ExportFileExt[static_cast<std::size_t>(format)]);
  ExportDir = ini.ValueExists(kOptions, u"EXPDIR") ? ini.ReadString(kOptions, u"EXPDIR", {})
                                                   : DefaultDataFolder();
  for (const DiagramSwitch& s : kDiagramSwitches) {
    state.*(s.flag) = ini.ReadBool(kDiagram, s.key, false);
  }
  ReportLogo = ini.ReadString(kReport, u"LOGO", DefaultReportLogo());
  ReportFirma = ini.ReadString(kReport, u"FIRMA", services_.GetTextOrDefault(u"EigenFirma"));
  GridSettings = ini.ReadString(kGrid, u"SETTINGS", QString());
  const int width = ini.ReadInteger(kGrid, u"PANELW", kDesignPanelWidth);
  // A width out of range leaves PanelWidth as it was.
  if (width > 0 && width < kMaxPanelWidth) PanelWidth = width;
}

bool Settings::WriteToIni(const MeasurementState& state) {
  const QString folder = IniFolder();
  if (!EnsureFolder(folder)) return false;
  const QString file = folder + IniFileName();

  // Start from the file as it is, so that keys we never write (NOCHECK500, anything a later
  // version adds) stay; on a first write that is the file the settings came from.
  IniFile ini;
  const QString base = QFileInfo::exists(file) ? file : read_from_;
  // If the base file cannot be loaded, nothing is written, because a save from an empty file would
  // drop its other keys.
  if (!base.isEmpty() && !ini.Load(base)) {
    services_.MessageDlg(services_.GetTextOrDefault(u"IniNotRead") + QDir::toNativeSeparators(base),
                         MsgDlgType::Error, mbOK);
    return false;
  }

  ini.WriteString(kOptions, u"PORTNAME", ComPortName);
  ini.WriteString(kPath, u"LASTDIR", DataDir);
  ini.WriteInteger(kOptions, u"LANG", Language);
  ini.WriteString(kOptions, u"EXPORT", ExportFormat);
  ini.WriteString(kOptions, u"EXPDIR", ExportDir);
  for (const DiagramSwitch& s : kDiagramSwitches)
    ini.WriteBool(kDiagram, s.key, state.*(s.flag));
  ini.WriteString(kReport, u"LOGO", ReportLogo);
  ini.WriteString(kReport, u"FIRMA", ReportFirma);
  ini.WriteString(kGrid, u"SETTINGS", GridSettings);
  ini.WriteInteger(kGrid, u"PANELW", PanelWidth);

  if (!ini.Save(file)) {
    services_.MessageDlg(
        services_.GetTextOrDefault(u"IniNotWritten") + QDir::toNativeSeparators(file),
        MsgDlgType::Error, mbOK);
    return false;
  }
  // Later saves build on the file just written.
  read_from_ = file;
  return true;
}

}  // namespace dravik
