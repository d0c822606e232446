/*
 * Tests the options dialog in two ways. The pure helpers for the temperature offset and the port
 * list are tested directly. The dialog itself is tested through the running main window, where
 * Optionen1Click opens it and Drive answers it. The checks cover ComPortName, the port driver, the
 * INI file, the status bar, language switching across windows that are already open, and the
 * refusal while an instrument operation runs.
 */
#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/options_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "app/dialogs/dialogs_fixture.h"
#include "app/dialogs/options_logic.h"
#include "masterdata/adress_db_form.h"
#include "masterdata/customer_choosers.h"
#include "measurement/instrument_guard.h"
#include "platform/comm_port_driver.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "plot/plot_printer.h"
#include "plot/print_dialog.h"

namespace dravik {
namespace {

using testing::MainWindowDialogTest;

// The port name is the last path segment: "/dev/ttyS0" gives "ttyS0", while "COM1" stays "COM1".
QList<SerialPortEntry> Entries(const QStringList& devices) {
  QList<SerialPortEntry> list;
  for (const QString& d : devices)
    list.append({d.section(u'/', -1), d});
  return list;
}

TEST(TemperatureOffset, TakesTheLocalesSeparatorAndOneDecimalUpTo99_9) {
  const QLocale comma(QLocale::German, QLocale::Germany);
  const QLocale point(QLocale::English, QLocale::UnitedStates);
  struct Case {
    const char* text;
    const QLocale& locale;
    std::optional<float> value;
  };
  // The separator must be the locale's own, with at most one decimal and a value of at most 99.9.
  // Negatives are refused; an empty text means 0 and a trailing separator ("2,") means 2.0.
  const Case cases[] = {
      {"2,5", comma, 2.5f},
      {"2.5", comma, std::nullopt},
      {"2.5", point, 2.5f},
      {"2,5", point, std::nullopt},
      {"99,9", comma, 99.9f},
      {"100", comma, std::nullopt},
      {"2,55", comma, std::nullopt},
      {"", comma, 0.0f},
      {"7", point, 7.0f},
      {"-1", point, std::nullopt},
      {"2,", comma, 2.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTemperatureOffset(QString::fromLatin1(c.text), c.locale), c.value)
        << c.text << " in " << c.locale.name().toStdString();
  }
  EXPECT_EQ(FormatTemperatureOffset(2.5f, comma), QStringLiteral("2,5"));
  EXPECT_EQ(FormatTemperatureOffset(0.0f, point), QStringLiteral("0.0"));
}

TEST(PortList, MatchesExactlyAndKeepsAnUnlistedCurrentPort) {
  // Matching is exact, so COM1 is not mistaken for COM10.
  const auto list = BuildPortList(Entries({"COM1", "COM10"}), QStringLiteral("COM1"), {});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(IndexOfPort(list, QStringLiteral("COM1")), 0);
  EXPECT_EQ(IndexOfPort(list, QStringLiteral("COM10")), 1);

  // A current port missing from the system list is appended, marked unlisted and checked by the
  // predicate, which here finds it absent.
  const auto added = BuildPortList(Entries({"/dev/ttyS0"}), QStringLiteral("/dev/ttyUSB7"),
                                   [](const QString& d) { return d == "/dev/ttyS0"; });
  ASSERT_EQ(added.size(), 2u);
  EXPECT_TRUE(added[0].available);
  EXPECT_FALSE(added[1].listed);
  EXPECT_FALSE(added[1].available);
  EXPECT_EQ(added[1].port_name, QStringLiteral("ttyUSB7"));
  // Ports are found by their port name as well as by device; an empty name matches nothing.
  EXPECT_EQ(IndexOfPort(added, QStringLiteral("ttyS0")), 0);  // by port name too
  EXPECT_EQ(IndexOfPort(added, QString()), -1);
}

class OptionsTest : public MainWindowDialogTest {};

TEST_F(OptionsTest, ThePortChosenOrKeptBecomesComPortNameAndIsSaved) {
  struct Case {
    const char* name;
    QStringList listed;
    QString current;
    int choose;  // -1: list untouched
    bool ok;
    QString expected;
  };
  // The Windows form "\\.\COM1:" comes out as "COM1:" even when the dialog is cancelled. In every
  // case the result is written to the INI, even after a cancel.
  const Case cases[] = {
      {"COM1 beside COM10", {"COM1", "COM10"}, "COM1", -1, true, "COM1"},
      {"COM1 beside COM10, cancel", {"COM1", "COM10"}, "COM1", 1, false, "COM1"},
      {"COM10 chosen", {"COM1", "COM10"}, "COM1", 1, true, "COM10"},
      {"unlisted port kept", {"/dev/ttyS0"}, "/dev/ttyUSB7", -1, true, "/dev/ttyUSB7"},
      {"unlisted port left", {"/dev/ttyS0"}, "/dev/ttyUSB7", 0, true, "/dev/ttyS0"},
      {"Windows device name", {"COM1", "COM3"}, "\\\\.\\COM1:", -1, true, "COM1:"},
      {"Windows device name, cancel", {"COM1", "COM3"}, "\\\\.\\COM1:", -1, false, "COM1:"},
      {"no ports listed", {}, "/dev/ttyUSB0", -1, true, "/dev/ttyUSB0"},
      {"no ports and no port", {}, "", -1, true, ""},
  };
  TMainForm& form = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system_ports_ = Entries(c.listed);
    ComPortName = c.current;
    Drive<TOptionsDlg>([&c](TOptionsDlg& d) {
      if (c.choose >= 0) d.ComboBox1->setCurrentIndex(c.choose);
      if (!c.ok) return int(QDialog::Rejected);
      d.OKBtnClick();
      return d.result();
    });
    Optionen1Click(form);
    EXPECT_EQ(ComPortName, c.expected);
    // The port driver gets the same name but stays closed, with DTR not raised.
    EXPECT_EQ(form.Comm1().PortName(), c.expected);
    EXPECT_FALSE(form.Comm1().Connected());
    EXPECT_FALSE(form.Comm1().Settings().raise_dtr);
    EXPECT_EQ(IniValue("OPTIONS", "PORTNAME"), c.expected);
  }
}

TEST_F(OptionsTest, TheUnlistedCurrentPortIsMarked) {
  system_ports_ = Entries({"/dev/ttyS0"});
  absent_ = {QStringLiteral("/dev/ttyUSB7")};
  TMainForm& form = Start();
  ComPortName = QStringLiteral("/dev/ttyUSB7");
  Drive<TOptionsDlg>([](TOptionsDlg& d) {
    EXPECT_EQ(d.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(d.ComboBox1->itemText(0), QStringLiteral("ttyS0: /dev/ttyS0"));
    // The unlisted current port is preselected and labelled "(nicht gelistet)".
    EXPECT_EQ(d.ComboBox1->itemText(1), QStringLiteral("ttyUSB7: /dev/ttyUSB7 (nicht gelistet)"));
    EXPECT_FALSE(d.PortList()[1].available);
    return int(QDialog::Rejected);
  });
  Optionen1Click(form);
}

TEST_F(OptionsTest, ThePortOfThisRunIsNotSavedUnlessAnotherIsChosen) {
  WriteIni("[OPTIONS]\nPORTNAME=/dev/ttyS1\n");
  // The port given for this run overrides the saved one without being written to the INI. An OK
  // that leaves the port as it is keeps /dev/ttyS1 in the INI.
  options_.port_override = QStringLiteral("/dev/pts/9");
  system_ports_ = Entries({"/dev/ttyS0", "/dev/ttyS1"});
  TMainForm& form = Start();
  Drive<TOptionsDlg>([](TOptionsDlg& d) {
    d.OKBtnClick();
    return d.result();
  });
  Optionen1Click(form);
  EXPECT_EQ(ComPortName, QStringLiteral("/dev/pts/9"));
  EXPECT_EQ(IniValue("OPTIONS", "PORTNAME"), QStringLiteral("/dev/ttyS1"));

  Drive<TOptionsDlg>([](TOptionsDlg& d) {
    // Only an actual choice replaces the run's port and the saved one.
    d.ComboBox1->setCurrentIndex(0);
    d.OKBtnClick();
    return d.result();
  });
  Optionen1Click(form);
  EXPECT_EQ(ComPortName, QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(IniValue("OPTIONS", "PORTNAME"), QStringLiteral("/dev/ttyS0"));
}

TEST_F(OptionsTest, APortThatDoesNotOpenIsReportedAndKept) {
  system_ports_ = Entries({"/dev/ttyS0"});
  TMainForm& form = Start();
  ComPortName = QStringLiteral("/dev/ttyS0");
  // Every transport built from now on fails to open; the scripted OK answers the resulting
  // message.
  transport_->SetOpenFails(true);
  prompts_.AnswerMessage(mrOk,
                         QStringLiteral("Kann gewählte Schnittstelle nicht öffnen: /dev/ttyS0"));
  Drive<TOptionsDlg>([](TOptionsDlg& d) { return int(QDialog::Rejected); });
  Optionen1Click(form);
  // Even though the dialog was rejected, the port is saved and the connection panel names it.
  EXPECT_EQ(IniValue("OPTIONS", "PORTNAME"), QStringLiteral("/dev/ttyS0"));
  EXPECT_TRUE(form.Status1->PanelText(2).contains(QStringLiteral("/dev/ttyS0")));
}

TEST_F(OptionsTest, TheOffsetIsTypedWithTheLocalesSeparator) {
  const QLocale before;
  // Each pass starts a fresh window under its locale, and the default locale is restored after the
  // loop.
  for (const auto& [locale, typed] :
       {std::pair{QLocale(QLocale::German), "2,5"}, std::pair{QLocale(QLocale::English), "2.5"}}) {
    QLocale::setDefault(locale);
    TMainForm& form = Start();
    Drive<TOptionsDlg>([typed](TOptionsDlg& d) {
      d.TempDiffEdit->clear();
      QTest::keyClicks(d.TempDiffEdit, QString::fromLatin1(typed));
      EXPECT_EQ(d.TempDiffEdit->text(), QString::fromLatin1(typed));
      d.OKBtnClick();
      return d.result();
    });
    Optionen1Click(form);
    EXPECT_FLOAT_EQ(form.State().TemperaturOffs, 2.5f);
  }
  QLocale::setDefault(before);
}

TEST_F(OptionsTest, ResetFillsTheEditsAndOnlyOkTakesThem) {
  // The logo path points nowhere, so the preview starts empty.
  WriteIni("[REPORT]\nLOGO=/nowhere/logo.png\nFIRMA=Meine Firma\n");
  TMainForm& form = Start();
  const QString default_logo = form.IniSettings().DefaultReportLogo();
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(default_logo).absolutePath()));
  ASSERT_TRUE(logo.save(default_logo, "BMP"));

  for (const bool ok : {false, true}) {
    Drive<TOptionsDlg>([ok, &default_logo](TOptionsDlg& d) {
      // A missing logo leaves the preview empty and the dialog opens.
      EXPECT_TRUE(d.Image1->pixmap().isNull());
      // The reset button fills in the default logo and company and loads the preview, but only OK
      // applies them. A cancel leaves both the settings and the INI as they were.
      d.BitBtn2Click();
      EXPECT_EQ(d.Edit2->text(), default_logo);
      EXPECT_TRUE(d.Edit1->text().startsWith(QStringLiteral("Quellhaus GmbH")));
      EXPECT_FALSE(d.Image1->pixmap().isNull());
      if (!ok) return int(QDialog::Rejected);
      d.OKBtnClick();
      return d.result();
    });
    Optionen1Click(form);
    if (!ok) {
      EXPECT_EQ(form.IniSettings().ReportLogo, QStringLiteral("/nowhere/logo.png"));
      EXPECT_EQ(IniValue("REPORT", "FIRMA"), QStringLiteral("Meine Firma"));
    } else {
      EXPECT_EQ(form.IniSettings().ReportLogo, default_logo);
      EXPECT_EQ(IniValue("REPORT", "LOGO"), default_logo);
      // The second opening shows the reset logo; the loop ends before it would be checked.
      break;
    }
  }
}

TEST_F(OptionsTest, FolderIsTakenWhenChosen) {
  TMainForm& form = Start();
  // The scripted file answer stands in for the folder picker; the folder lands in DataDir and in
  // PATH/LASTDIR.
  prompts_.AnswerFiles({Path("mess")});
  Drive<TOptionsDlg>([](TOptionsDlg& d) {
    d.ChooseFolder();
    d.OKBtnClick();
    return d.result();
  });
  Optionen1Click(form);
  EXPECT_EQ(DataDir, Path("mess"));
  EXPECT_EQ(IniValue("PATH", "LASTDIR"), Path("mess"));
}

TEST_F(OptionsTest, LanguageTwoRetranslatesTheOpenWindowsAtOnceAndIsSaved) {
  TMainForm& form = Start();
  TMFPrintDlg preview(&form.Services(), nullptr, &form);
  CustomerChoosers choosers(*dm_, form.Services(), &form);
  TAdressDBForm* customers = choosers.AdressDBForm();
  ASSERT_NE(customers, nullptr);
  const QString german_customers = customers->windowTitle();
  const QString german_caption = preview.windowTitle();
  // The menu at position 3 is "Extras"; the checks after the switch use position 0 for "File".
  QMenu* extras = form.menuBar()->actions().at(3)->menu();  // "Extras"
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->title(), QStringLiteral("&Extras"));

  Drive<TOptionsDlg>([](TOptionsDlg& d) {
    // Combo index 1 selects English, which the INI stores as "2".
    d.ComboBox2->setCurrentIndex(1);
    d.OKBtnClick();
    return d.result();
  });
  Optionen1Click(form);
  EXPECT_EQ(form.Texts().Language(), kLanguageEnglish);
  EXPECT_EQ(form.menuBar()->actions().at(0)->text(), form.Texts().GetTextOrDefault(u"Datei2"));
  EXPECT_EQ(form.menuBar()->actions().at(0)->text(), QStringLiteral("&File"));
  // The windows that are already open take the new caption at once, and so does a field label of
  // the customer form.
  EXPECT_EQ(preview.windowTitle(), form.Services().WindowText(u"TMFPrintDlg", u"Caption"));
  EXPECT_NE(preview.windowTitle(), german_caption);
  EXPECT_EQ(customers->windowTitle(), form.Services().WindowText(u"TAdressDBForm", u"Caption"));
  EXPECT_NE(customers->windowTitle(), german_customers);
  EXPECT_EQ(customers->EditFieldLabel(QStringLiteral("Vorname"))->text(),
            form.Services().WindowText(u"TAdressDBForm", u"Vorname"));
  EXPECT_EQ(IniValue("OPTIONS", "LANG"), QStringLiteral("2"));
}

// The status bar's program version is a text of the language too; a later status text (here
// a file count) is newer news and stays.
TEST_F(OptionsTest, ALanguageSwitchReachesTheProgramVersionOfTheStatusBar) {
  TMainForm& form = Start();
  // Each call opens the dialog, picks the combo index and confirms with OK.
  const auto choose = [this, &form](int index) {
    Drive<TOptionsDlg>([index](TOptionsDlg& d) {
      d.ComboBox2->setCurrentIndex(index);
      d.OKBtnClick();
      return d.result();
    });
    Optionen1Click(form);
  };
  EXPECT_TRUE(form.Status1->PanelText(0).startsWith(u"Programmversion "));
  choose(1);
  EXPECT_TRUE(form.Status1->PanelText(0).startsWith(u"Program version "))
      << form.Status1->PanelText(0).toStdString();
  choose(2);
  EXPECT_TRUE(form.Status1->PanelText(0).startsWith(u"Versione del programma "));

  // A status text set after a switch is newer than the version text, so the next switch leaves it
  // in place.
  form.Services().SetStatusText(0, QStringLiteral("12 Dateien gelesen"));
  choose(0);
  EXPECT_EQ(form.Status1->PanelText(0), QStringLiteral("12 Dateien gelesen"));
}

TEST_F(OptionsTest, RefusedWhileAnotherInstrumentOperationRuns) {
  TMainForm& form = Start();
  // While this guard is held, opening the options shows the busy message instead of the dialog,
  // and nothing is written to the INI.
  InstrumentGuard other(u"Dauermessung");
  ASSERT_TRUE(other);
  prompts_.AnswerMessage(mrOk, form.Services().WindowText(u"TTransForm", u"InstrumentBusy"));
  Optionen1Click(form);
  EXPECT_EQ(dialogs_run_, 0);
  EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(OptionsTest, ADoubleClickOnTheConnectionPanelOpensTheDialog) {
  TMainForm& form = Start();
  Drive<TOptionsDlg>([](TOptionsDlg&) { return int(QDialog::Rejected); });
  // Only the connection panel (index 2) opens the dialog; a double click on panel 0 does not.
  QTest::mouseDClick(form.Status1->Panel(2), Qt::LeftButton);
  EXPECT_EQ(dialogs_run_, 1);
  QTest::mouseDClick(form.Status1->Panel(0), Qt::LeftButton);
  EXPECT_EQ(dialogs_run_, 1);
}

}  // namespace
}  // namespace dravik
