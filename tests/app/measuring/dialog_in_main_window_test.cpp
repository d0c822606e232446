// The measurement dialog opened from the real main window, measuring on the simulated
// instrument: what its start buttons store and export, and what the main window names and
// shows after a measurement, a measurement that no file holds and a failed one.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window/main_diagram.h"
#include "app/main_window/main_form.h"
#include "app/main_window/result_grid.h"
#include "app/main_window/result_grid_view.h"
#include "app/measuring/dauer_messung_dlg.h"
#include "app/plugged_windows.h"
#include "masterdata/adress_db_form.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "plot/xy_plot_widget.h"
#include "support/fake_services.h"
#include "support/plugged_main_window.h"
#include "support/python_reader.h"
#include "support/scripted_prompts.h"
#include "tools/kyvo-sim/sim_transport.h"
#include "tools/kyvo-sim/simulator.h"

namespace dravik::testing {
namespace {

const QString kSample = QStringLiteral(DRAVIK_SOURCE_DIR "/resources/samples/Beispiel.SUI");
constexpr int kFormatDbf = 1;
constexpr int kFormatSemicolonText = 5;

class DialogInMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    DataDir.clear();
    ExportDir.clear();
    ExportFormat = QStringLiteral("XLS");
    sim.State().sweep_ms = 50;
    sim.State().byte_time_us = 0;
    MainFormOptions options;
    ASSERT_TRUE(UseProgramBelow(options, dir.path(), prompts));
    options.arguments = {kSample};
    options.transport = [this] { return std::make_unique<kyvo_sim::SimTransport>(sim, clock); };
    for (const char* folder : {"bin", "sui", "export"})
      ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(folder))));
    main = std::make_unique<PluggedMainWindow>(options);
    form = &main->Form();
    dm = &main->Dm();
    ASSERT_TRUE(main->Show());
    // The command line's file is opened at the first activation.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->State().MessDaten02.AnzDaten > 0; }));
    ASSERT_EQ(form->State().CurrentFileName, kSample);
  }

  // Opens the dialog through the main window's command, runs `steps` once it is up and
  // closes it again.
  void InDialog(const std::function<void(TDauerMessungDlg&)>& steps) {
    bool done = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, form, [&] {
      auto* dialog = form->findChild<TDauerMessungDlg*>();
      if (done || dialog == nullptr || !dialog->isVisible()) return;
      done = true;
      timer.stop();
      steps(*dialog);
      dialog->reject();
    });
    timer.start();
    form->Dauermessung1Click();
    EXPECT_TRUE(done);
  }

  // The settings panel: an SUI file or not, an export in `format` or none (-1).
  void Storage(TDauerMessungDlg& d, bool sui, int format) {
    d.cb_Save_SUI->setChecked(sui);
    d.SUI_Dir_Edit->setText(Folder("sui"));
    d.cb_Export->setChecked(format >= 0);
    d.Export_Dir_Edit->setText(Folder("export"));
    if (format >= 0) d.cb_Exportformat->setCurrentIndex(format);
  }

  void RunOfOne(TDauerMessungDlg& d) {
    d.MeasPages->setCurrentWidget(d.MeasSheetConti);
    d.AnzahlEdit->setValue(1);
    d.StartDauerMessungBtn->click();
    d.MeasPages->setCurrentWidget(d.MeasSheetSingle);
  }

  QString Folder(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QStringList FilesIn(const char* folder, const char* pattern) const {
    return QDir(Folder(folder)).entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
  }

  // The name the Save command proposes; the dialog is cancelled.
  QString ProposedSaveName() {
    prompts.AnswerFiles({});
    form->SaveBtn->trigger();
    EXPECT_FALSE(prompts.file_prompts.empty());
    return prompts.file_prompts.empty() ? QString() : prompts.file_prompts.back().file_name;
  }

  QTemporaryDir dir;
  ScriptedPrompts prompts;
  SystemClock clock;
  kyvo_sim::Simulator sim;
  std::unique_ptr<PluggedMainWindow> main;
  TMainForm* form = nullptr;
  TDM1* dm = nullptr;
};

TEST_F(DialogInMainWindowTest, BothStartButtonsExportInTheChosenFormatAndFolder) {
  InDialog([&](TDauerMessungDlg& d) {
    Storage(d, true, kFormatSemicolonText);
    d.StartEinzelMessungBtn->click();
    const QStringList sui = FilesIn("sui", "*.SUI");
    const QStringList text = FilesIn("export", "*.TXT");
    ASSERT_EQ(sui.size(), 1);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(QFileInfo(sui.front()).completeBaseName(),
              QFileInfo(text.front()).completeBaseName());
    QFile exported(Folder("export") + u'/' + text.front());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains(';'));
    EXPECT_EQ(ExportFormat, "TXT");
    EXPECT_TRUE(d.StatusPanel0->text().startsWith("Gesichert als Datei"))
        << d.StatusPanel0->text().toStdString();

    // Only the export: the run neither warns that nothing is stored nor writes an SUI file.
    Storage(d, false, kFormatDbf);
    RunOfOne(d);
    EXPECT_EQ(FilesIn("sui", "*.SUI"), sui);
    const QStringList dbase = FilesIn("export", "*.DBF");
    ASSERT_EQ(dbase.size(), 1);
    const PythonOutput read =
        RunPython(QStringLiteral("import sys, dbfread\n"
                                 "t = dbfread.DBF(sys.argv[1])\n"
                                 "print([f.name for f in t.fields], len(list(t)) > 0)\n"),
                  {Folder("export") + u'/' + dbase.front()});
    EXPECT_EQ(read.out.trimmed().toStdString(), "['U', 'I', 'P'] True") << read.err.toStdString();
    EXPECT_EQ(ExportFormat, "DBF");
  });
  EXPECT_EQ(ExportDir, Folder("export"));
}

TEST_F(DialogInMainWindowTest, TheFileLabelAndSaveNameFollowWhereTheMeasurementWent) {
  InDialog([&](TDauerMessungDlg& d) {
    Storage(d, true, -1);
    d.StartEinzelMessungBtn->click();
  });
  const QStringList sui = FilesIn("sui", "*.SUI");
  ASSERT_EQ(sui.size(), 1);
  const QString stored = Folder("sui") + u'/' + sui.front();
  EXPECT_EQ(form->State().CurrentFileName, stored);
  EXPECT_EQ(form->Lbl_File->toolTip(), stored);
  EXPECT_EQ(ProposedSaveName(), sui.front());

  // Neither an SUI file nor an export: no file, and Save proposes the measurement's own date
  // and time.
  InDialog([&](TDauerMessungDlg& d) {
    Storage(d, false, -1);
    d.StartEinzelMessungBtn->click();
    EXPECT_EQ(d.StatusPanel0->text(), QString());
  });
  const QString taken = form->State().MessDaten02.DatumDerMessung.Text();
  const QDateTime at = QDateTime::fromString(taken, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  ASSERT_TRUE(at.isValid()) << taken.toStdString();
  EXPECT_EQ(form->State().CurrentFileName, QString());
  EXPECT_EQ(form->Lbl_File->text(), "-");
  EXPECT_EQ(form->Label2->text(), "-");
  EXPECT_EQ(ProposedSaveName(), at.toString(QStringLiteral("dd-MM-yyyy  hh_mm_ss")) + ".SUI");

  // A run that only exports leaves no measurement file either; the unsaved measurement is
  // given up after the question.
  prompts.AnswerMessage(mrYes, QStringLiteral("verwerfen"));
  InDialog([&](TDauerMessungDlg& d) {
    Storage(d, false, kFormatSemicolonText);
    RunOfOne(d);
  });
  EXPECT_EQ(FilesIn("export", "*.TXT").size(), 1);
  EXPECT_EQ(form->State().CurrentFileName, QString());
  EXPECT_EQ(form->Lbl_File->text(), "-");
  EXPECT_NE(ProposedSaveName(), sui.front());
}

TEST_F(DialogInMainWindowTest, AFailedMeasurementShowsTheClearedStateEverywhere) {
  InDialog([&](TDauerMessungDlg& d) {
    Storage(d, true, -1);
    d.Beschreibung_tmp->setPlainText(QStringLiteral("Südfeld Reihe 3"));
    d.StartEinzelMessungBtn->click();
  });
  Tsp_XYPlot& plot = *form->sp_XYPlot1->Plot();
  ASSERT_EQ(plot.TopAxis()->Caption(), "Südfeld Reihe 3");
  ASSERT_GT(form->Diagram().Series(MainDiagram::kMeasured).Count(), 0);

  // The instrument refuses the start: "not yet ready".
  sim.InjectFault("SM", kyvo_sim::Fault::WrongStartReply("XX;"), 10);
  prompts.AnswerMessage(mrOk);
  InDialog([&](TDauerMessungDlg& d) {
    d.StartEinzelMessungBtn->click();
    EXPECT_EQ(d.StatusPanel0->text(), QString());
  });
  const MeasurementState& s = form->State();
  EXPECT_EQ(int{s.MessDaten02.AnzDaten}, 0);
  EXPECT_EQ(FilesIn("sui", "*.SUI").size(), 1);
  EXPECT_EQ(form->Memo1->toPlainText(), QString());
  EXPECT_EQ(plot.TopAxis()->Caption(), QString());
  EXPECT_EQ(form->Diagram().Series(MainDiagram::kMeasured).Count(), 0);
  for (const Tsp_Axis* axis : {plot.LeftAxis(), plot.RightAxis(), plot.BottomAxis()}) {
    EXPECT_EQ(axis->Min(), 0.0);
    EXPECT_EQ(axis->Max(), 1.0);
  }
  FakeServices texts;
  MeasurementState cleared(&texts);
  cleared.ClearData();
  const ResultCells expected = ResultGridTexts(cleared, form->Services());
  for (int row = kRowPmax; row <= kRowTamb; ++row)
    EXPECT_EQ(form->AdvStringGrid1->CellText(row, kColMeasured), expected[row][kColMeasured])
        << row;
  EXPECT_EQ(form->Lbl_File->text(), "-");
  EXPECT_EQ(form->Lbl_Datum->text(), "n.n.");
}

// The customer window is one for the whole program: it opens on the customer chosen last,
// whichever window chose it.
TEST_F(DialogInMainWindowTest, TheCustomerChosenInOneWindowIsWhereTheNextChooserOpens) {
  for (const char* name : {"Alpha Solar", "Beta Energie", "Gamma Wind"}) {
    CustomerRow row;
    row.Firma1 = QString::fromUtf8(name);
    ASSERT_FALSE(dm->AppendCustomer(row));
  }
  ASSERT_NE(form->Seams.customer_choosers, nullptr);
  const auto customers = [this] { return form->Seams.customer_choosers->AdressDBForm(); };
  const auto row_of = [](TAdressDBForm& window, const QString& firma1) {
    const QAbstractItemModel& model = *window.Grid()->model();
    for (int row = 0; row < model.rowCount(); ++row) {
      for (int column = 0; column < model.columnCount(); ++column) {
        if (model.index(row, column).data().toString() == firma1) return row;
      }
    }
    return -1;
  };
  // When the customer window is up: what it shows as current, then `firma1` chosen with OK.
  QString current_on_opening;
  const auto choose_when_shown = [&](const QString& firma1) {
    current_on_opening.clear();
    QTimer::singleShot(0, form, [&, firma1] {
      TAdressDBForm& window = *customers();
      ASSERT_TRUE(window.isVisible());
      current_on_opening = window.Chosen().Firma1;
      const int row = row_of(window, firma1);
      ASSERT_GE(row, 0);
      QTableView* grid = window.Grid();
      const int column = grid->horizontalHeader()->logicalIndex(0);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                        grid->visualRect(grid->model()->index(row, column)).center());
      window.OkButton()->click();
    });
  };
  const auto double_click = [](QWidget* label) {
    const QPoint at = label->rect().center();
    QMouseEvent event(QEvent::MouseButtonDblClick, at, label->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &event);
  };

  InDialog([&](TDauerMessungDlg& d) {
    choose_when_shown(QStringLiteral("Gamma Wind"));
    double_click(d.Lbl_CustNam);
    EXPECT_EQ(d.Lbl_CustNam->text(), QStringLiteral("Gamma Wind"));
  });

  // The main window's customer label opens the same window, on the dialog's choice.
  choose_when_shown(QStringLiteral("Beta Energie"));
  double_click(form->Lbl_CustNam);
  EXPECT_EQ(current_on_opening, QStringLiteral("Gamma Wind"));
  EXPECT_EQ(form->Lbl_CustNam->text(), QStringLiteral("Beta Energie"));

  // And the customer database command, on the main window's choice; then the dialog again.
  choose_when_shown(QStringLiteral("Alpha Solar"));
  form->CommandById(QStringLiteral("KundenDatenbankbearbeiten1"))->trigger();
  EXPECT_EQ(current_on_opening, QStringLiteral("Beta Energie"));
  InDialog([&](TDauerMessungDlg& d) {
    choose_when_shown(QStringLiteral("Beta Energie"));
    double_click(d.Lbl_CustNam);
    EXPECT_EQ(current_on_opening, QStringLiteral("Alpha Solar"));
  });
}

}  // namespace
}  // namespace dravik::testing
