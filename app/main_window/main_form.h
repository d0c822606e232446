#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/main_window/settings.h"
#include "app/main_window/window_seams.h"
#include "measurement/measurement_state.h"
#include "platform/byte_transport.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;

namespace dravik {

class BalloonBox;
class GuiMainWindowServices;
class MainCommands;
class MainDiagram;
class MainStatusBar;
struct ModuleLabels;
class PromptService;
class ResultGridView;
class TCommPortDriver;
class TDM1;
class TTransForm;
class TextCatalog;
class XYPlotWidget;

// What the main window is started with. The program takes it from its command line and the
// system; tests give folders, answers and a serial line of their own.
struct MainFormOptions {
  QString program_path;   // the executable as started: edition, settings file, language file
  QStringList arguments;  // the command line after the program: together one measurement file
  SettingsLocations locations;
  QString database_folder;           // empty: the data module's own folder
  PromptService* prompts = nullptr;  // questions to the user; none: dialogs on screen
  // A serial port for this run only: used instead of the settings file's and not saved.
  QString port_override;
  // The serial line of the instrument port; none: the system's serial port.
  std::function<std::unique_ptr<ByteTransport>()> transport;
  bool quit_on_close = true;  // closing the window ends the application

  // The running program: its command line, the system's folders, and the environment
  // variable DRAVIK_PORT as the port override (set by ./run for the simulated instrument).
  static MainFormOptions FromApplication();
};

// Joins the command-line arguments into the one file name they stand for (a path with blanks
// may arrive split), whole whatever its length.
QString CommandLineFileName(const QStringList& arguments);

// The window's frame fitted into the desktop's work area: a wider frame becomes as wide as
// the work area, a higher one as high, and then starts at the work area's top + 1.
QRect FitIntoWorkArea(const QRect& frame, const QRect& work_area);

// The main window: the diagram of the measurement, its results panel and grid, the project
// and file labels, menus and tool bars, the status bar; it holds the measurement state and
// the instrument port, and it is the program's main window services.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(MainFormOptions options, QWidget* parent = nullptr);
  ~TMainForm() override;

  MeasurementState& State() { return state_; }
  GuiMainWindowServices& Services() { return *services_; }
  TextCatalog& Texts() { return *texts_; }
  PromptService& Prompts() { return *prompts_; }
  Settings& IniSettings() { return settings_; }
  MainDiagram& Diagram() { return *diagram_; }
  TCommPortDriver& Comm1() { return *comm_; }
  // The instrument link; created at the first showing.
  TTransForm* TransForm() const { return trans_form_.get(); }
  void SetDataModule(TDM1* dm) { dm_ = dm; }
  TDM1* DataModule() const { return dm_; }
  const MainFormOptions& Options() const { return options_; }
  // The windows of other families that the commands open.
  WindowSeams Seams;
  // The menu item or tool button of a command, by its caption id; null when there is none.
  QAction* CommandById(const QString& id) const;
  // Gives the command `id` its handler, called while `context` lives; the command is usable
  // from then on. False when the window has no such command.
  bool BindCommand(const QString& id, std::function<void()> handler, QObject* context);
  // The window's own commands (menus, help, file association, calculator, ...).
  MainCommands& Commands() { return *commands_; }
  // The control or command registered under caption id `id`, or null.
  QObject* CaptionedObject(const QString& id) const;

  // ---- Results panel and grid ----
  // Refills the remark, the grid, the labels and the comparison module from the measurement.
  void SetDisplay();
  // Column titles, row titles and hints of the grid, in the active language.
  void InitDatenDisplay();
  // No comparison module: its labels show "-" and the reference column is empty.
  void ClearNennDatenDisplay();

  // ---- Diagram ----
  void DrawCanvas();
  void MPPanzeigen2Click();
  void TheoretischeKurveanzeigen2Click();
  void STCKennlinieanzeigeneinaus1Click();
  void CheckBox5Click();
  void NennKennlinieBtnClick();
  void PGraphBtnClick();
  void Legendeeinaus1Click();
  void Strecken1Click();
  void SpeedItem4Click();
  void PopupMenu1Popup();
  void sp_XYPlot1MouseMove(int x, int y, const QPoint& global);
  void sp_XYPlot1Exit();
  void sp_XYPlot1Enter();

  // ---- Measuring ----
  // Opens the measurement dialog (Seams.open_measurement_dialog).
  void Dauermessung1Click();

  // ---- Lifecycle ----
  void FormShow();      // the first showing
  void FormActivate();  // the first activation; later ones do nothing
  bool FormCloseQuery();
  void FormClose();
  void Timer1Timer();
  // Loads the file named by OpenDialog1FileName (the command line's).
  void OpenDirectClick();
  // A file handed over by a later start of the program: the window comes to the front and,
  // once no dialog is open, asks to save a changed measurement and opens the file.
  void OpenHandedFile(const QString& file);
  // Removes the comparison module from the measurement.
  void BitBtn2Click();
  // Re-reads every caption of the window from the text tables.
  void RetranslateUi();
  // Writes the settings file; ./run's port for this run only is not saved in it.
  bool WriteSettings();

  bool ParamFirstTime = true;
  int TimerCount = 0;
  bool ToolBar3Entered = false;
  QString OpenDialog1FileName;
  QTimer Timer1;

  // ---- Controls ----
  MainStatusBar* Status1 = nullptr;
  BalloonBox* AdvSmartMessageBox1 = nullptr;
  XYPlotWidget* sp_XYPlot1 = nullptr;
  ResultGridView* AdvStringGrid1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // model curve
  QCheckBox* CheckBox2 = nullptr;  // STC curve
  QCheckBox* CheckBox3 = nullptr;  // power curve
  QCheckBox* CheckBox4 = nullptr;  // nominal curve of the comparison module
  QCheckBox* CheckBox5 = nullptr;  // NOCT curve
  QLabel* Label2 = nullptr;        // file name under the diagram
  QLabel* Lbl_KYVO = nullptr;
  QLabel* Lbl_Sens = nullptr;
  QLabel* Lbl_Datum = nullptr;
  QLabel* Lbl_File = nullptr;
  QLabel* Lbl_CustNam = nullptr;
  QLabel* Lbl_Plant = nullptr;
  QLabel* Lbl_Part = nullptr;
  QLabel* Lbl_ModulTxt = nullptr;
  QLabel* Lbl_Modul = nullptr;
  QLabel* Lbl_HerstTxt = nullptr;
  QLabel* Lbl_Herst = nullptr;
  QLabel* Lbl_ZelltypTxt = nullptr;
  QLabel* Lbl_Zelltyp = nullptr;
  QLabel* Lbl_ModsSerTxt = nullptr;
  QLabel* Lbl_ModsSer = nullptr;
  QLabel* Lbl_ModsParTxt = nullptr;
  QLabel* Lbl_ModsPar = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QToolButton* BitBtn2 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QToolBar* ToolBar3 = nullptr;  // the instrument tool bar, shown on demand
  QToolBar* ToolBar4 = nullptr;  // diagram switches beside the plot
  QAction* MPPBtn = nullptr;
  QAction* PunktBtn = nullptr;
  QAction* ZoomBtn = nullptr;
  QAction* LegendBtn = nullptr;
  QAction* SaveBtn = nullptr;
  QAction* DruckBtn = nullptr;
  QAction* ExportBtn = nullptr;
  QAction* Beenden2 = nullptr;
  QAction* ToolButton13 = nullptr;  // "Ende"
  QMenu* PopupMenu1 = nullptr;      // the diagram's
  QMenu* PopupMenu2 = nullptr;      // the comparison module's
  QAction* ModulEntfernen1 = nullptr;
  // The pop-up items that show the switches, in the order their check marks are set.
  QAction* Strecken1 = nullptr;
  QAction* MPPanzeigen2 = nullptr;
  QAction* TheoretischeKurveanzeigen2 = nullptr;
  QAction* STCKennlinieanzeigeneinaus1 = nullptr;
  QAction* Leistunganzeigeneinaus1 = nullptr;
  QAction* NennKennlinieanzeigeneinaus1 = nullptr;
  QAction* Legendeeinaus1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building the window (main_form_ui.cpp).
  void BuildUi();
  void BuildMenus();
  void BuildToolBars();
  QWidget* BuildDiagramArea();
  QWidget* BuildResultsPanel();
  QWidget* BuildBottomArea();
  // A command: enabled only when it has a handler.
  QAction* Command(QObject* owner, const QString& id, std::function<void()> handler = {});

  void FormCreate();
  // Window caption and application title at once.
  void SetCaption(const QString& caption);
  // The edition's language file and the settings file's language, before any window exists.
  void LoadLanguage();
  // Panel 0's program version, in the active language.
  void ShowProgramVersion();
  void ApplyWindowSettings();
  void ApplyPanelWidth();
  void ShowFileLabels();
  void ShowModuleLabels(bool defined);
  void ShowModuleLabels(const ModuleLabels& labels);
  void ShowDataNotUsable();
  void ToggleModelCurve(bool& show, bool possible);
  bool ConfirmAtCursor(const QString& question, const QPoint& global);
  // Registers a translated caption (and hint) of a control or command.
  void Caption(QObject* object, const QString& id, const QString& hint_id = QString());

  MainFormOptions options_;
  int messages_shown_ = 0;  // message boxes shown so far
  std::unique_ptr<TextCatalog> texts_;
  std::unique_ptr<PromptService> own_prompts_;
  PromptService* prompts_ = nullptr;
  std::unique_ptr<PromptService> counting_prompts_;
  std::unique_ptr<GuiMainWindowServices> services_;
  MeasurementState state_;
  Settings settings_;
  std::unique_ptr<TCommPortDriver> comm_;
  std::unique_ptr<TTransForm> trans_form_;
  std::unique_ptr<MainDiagram> diagram_;
  std::unique_ptr<MainCommands> commands_;
  TDM1* dm_ = nullptr;
  bool shown_ = false;
  bool show_done_ = false;
  QString saved_port_;                  // the settings file's port while the override is in use
  bool language_file_missing_ = false;  // the OEM edition's file: told at the first showing
  QString version_text_;                // panel 0's text while it shows the program version
  QString handed_file_;  // handed over by a later start, opened once no dialog is open
  bool handed_retry_ = false;

  void OpenHandedFileNow();

  struct CaptionEntry {
    QPointer<QObject> object;
    QString id;
    QString hint_id;
  };
  std::vector<CaptionEntry> captions_;
  QStringList missing_captions_;

 public:
  // Caption ids the text tables lacked at the last RetranslateUi (a program fault).
  const QStringList& MissingCaptions() const { return missing_captions_; }
};

// The program's main window, while it exists.
extern TMainForm* MainForm;

}  // namespace dravik
