// The instrument's sensor list editors: rows shown and taken back, the close checks, and the
// list sent to the simulated instrument and read back.
#include "masterdata/instrument_lists/sensor_list_editor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "link/link_fixture.h"
#include "masterdata/instrument_lists/edit_sensor_form.h"
#include "measurement/sensor_library.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "platform/gui/language_switch.h"
#include "platform/text_catalog.h"
#include "support/scripted_prompts.h"

namespace dravik::testing {
namespace {

// Grid texts are parsed and shown with this locale's decimal comma.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Fields are name, calibration, date, a fixed "poly", probe and coefficient.
sensor_list::Row Row(const char* name, const char* calibration, const char* date = "",
                     const char* probe = "Pt1000", const char* coefficient = "0,0005") {
  return {name, calibration, date, "poly", probe, coefficient};
}

// Taking no rows gives the empty-list record; clearing Name[0] removes the name that leaves in
// slot 0.
SensorDataType Empty() {
  SensorDataType d{};
  sensor_list::TakeRows({}, true, kGerman, d);
  d.Name[0].Clear();
  return d;
}

TEST(SensorList, SlotsInUseBecomeRowsAndRowsBecomeSlotsInOrder) {
  SensorDataType d = Empty();
  d.Name[0].Assign("Ref A");
  d.Faktor[0] = 78.45f;
  d.Name[2].Assign("Ref C");
  d.Faktor[2] = 81.2f;
  d.SensorPt1000[2] = 1;
  d.SensorKalibDate[2].Assign("03.07.2021");
  // Slot 1 is unnamed, so two rows come out: 78.45 shows with three decimals, a missing date as
  // 01.01.1900, and SensorPt1000 = 1 shows as Pt100, 0 as Pt1000.
  const auto rows = sensor_list::RowsOf(d, kGerman);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].calibration, "78,450");
  EXPECT_EQ(rows[0].date, "01.01.1900");
  EXPECT_EQ(rows[0].probe, "Pt1000");
  EXPECT_EQ(rows[1].name, "Ref C");
  EXPECT_EQ(rows[1].probe, "Pt100");
  EXPECT_EQ(rows[1].date, "03.07.2021");

  // Rows are packed into consecutive slots: Ref C moves from slot 2 to slot 1 with its date and
  // probe flag, slot 2 is cleared, the default date is stored for slot 0, and AktSensor returns to
  // 0.
  const sensor_list::Taken taken = sensor_list::TakeRows(rows, true, kGerman, d);
  EXPECT_EQ(taken.count, 2);
  EXPECT_EQ(d.Name[1].Bytes(), "Ref C");
  EXPECT_EQ(d.Name[2].Bytes(), "");
  EXPECT_EQ(+d.SensorPt1000[1], 1);
  EXPECT_EQ(d.SensorKalibDate[1].Bytes(), "03.07.2021");
  EXPECT_EQ(d.SensorKalibDate[0].Bytes(), "01.01.1900");
  EXPECT_EQ(+d.AktSensor, 0);
}

TEST(SensorList, AnEmptyListKeepsAStandardSensorAndIncompleteRowsAreDropped) {
  SensorDataType d = Empty();
  // A row missing its name or its value, or holding only blanks, is dropped; with nothing left
  // slot 0 becomes Standard with factor 100 and type "mono".
  const auto taken = sensor_list::TakeRows({Row("", "80"), Row("Only a name", ""), Row(" ", " ")},
                                           false, kGerman, d);
  EXPECT_EQ(taken.count, 0);
  EXPECT_EQ(d.Name[0].Bytes(), "Standard");
  EXPECT_FLOAT_EQ(+d.Faktor[0], 100.0f);
  EXPECT_EQ(d.SensorTyp[0].Bytes(), "mono");

  // A first sensor whose value was typed as 0 keeps it, and the check refuses it.
  sensor_list::TakeRows({Row("A", "0")}, false, kGerman, d);
  EXPECT_FLOAT_EQ(+d.Faktor[0], 0.0f);
}

// A name is what the record keeps of it (20 characters): a name made of 20 blanks and a letter
// is no name.
TEST(SensorList, NamesAreCutToTheRecordBeforeTheyCount) {
  const QString blanks_and_letter = QString(20, u' ') + u'X';
  const struct {
    QString typed;
    int count;
    std::string stored;
  } cases[] = {
      {blanks_and_letter, 0, "Standard"},
      {QStringLiteral("Reference cell 12345"), 1, "Reference cell 12345"},
      {QStringLiteral("Reference cell 123456"), 1, "Reference cell 12345"},
      {QStringLiteral(" Ref") + QString(17, u' ') + u'X', 1, " Ref                "},
  };
  // 20 blanks and X keep only the blanks, so no sensor; 21 characters lose the last; the leading
  // blank of " Ref" is kept and the name is cut to 20.
  for (const auto& c : cases) {
    SensorDataType d = Empty();
    const std::string typed = c.typed.toStdString();
    const auto taken = sensor_list::TakeRows({Row(typed.c_str(), "80")}, true, kGerman, d);
    EXPECT_EQ(taken.count, c.count) << typed;
    EXPECT_EQ(d.Name[0].Bytes(), c.stored) << typed;
  }
}

TEST(SensorList, TheCloseCheckRefusesWhatIsNoValidValue) {
  FakeServices ui;
  struct Case {
    sensor_list::Row row;
    bool extended;
    QString message;  // empty: passes
  };
  // Messages come back as keys with the refused value printed with a point, two decimals for
  // calibration and six for the coefficient, although typed with a comma.
  const QString calibration = QStringLiteral(
      "TEditSensor2Form.KalibFalsch1 %1 "
      "TEditSensor2Form.KalibFalsch2\nTEditSensor2Form.KalibFalsch3");
  const QString coefficient = QStringLiteral(
      "TEditSensor2Form.TempKoeffFalsch %1 TEditSensor2Form.TempKoeffFalsch1\n"
      "TEditSensor2Form.TempKoeffFalsch2");
  // The cases pass calibrations 1 and 150 and refuse 0.5 and 150.01; text that reads as no number
  // counts as 0, NaN and infinity are refused; coefficients 0 and 0.01 pass, 0.02 and -0.001 fail,
  // in the extended editor only; 31 February is no date.
  const Case cases[] = {
      {Row("A", "0,5"), true, calibration.arg("0.50")},
      {Row("A", "1"), true, {}},
      {Row("A", "150"), true, {}},
      {Row("A", "150,01"), true, calibration.arg("150.01")},
      {Row("A", "abc"), true, calibration.arg("0.00")},
      {Row("A", "nan"), true, calibration.arg("NAN")},
      {Row("A", "inf"), true, calibration.arg("INF")},
      {Row("A", "80", "", "Pt100", "0,01"), true, {}},
      {Row("A", "80", "", "Pt100", "0"), true, {}},
      {Row("A", "80", "", "Pt100", "0,02"), true, coefficient.arg("0.020000")},
      {Row("A", "80", "", "Pt100", "-0,001"), true, coefficient.arg("-0.001000")},
      {Row("A", "80", "", "Pt100", "0,02"), false, {}},  // the plain editor has none
      {Row("A", "80", "31.02.2020"), true, "TEditSensor2Form.DateInvalidA"},
  };
  for (const Case& c : cases) {
    SensorDataType d = Empty();
    // Values are taken into a fresh record first, then checked against it.
    const auto taken = sensor_list::TakeRows({c.row}, c.extended, kGerman, d);
    EXPECT_EQ(sensor_list::CheckValues(d, taken, c.extended, ui, u"TEditSensor2Form"), c.message)
        << c.row.calibration.toStdString() << " " << c.row.coefficient.toStdString();
  }
}

// ---- The windows --------------------------------------------------------------------------

class SensorEditorTest : public LinkTest {
 protected:
  SensorEditorTest() {
    // The library holds three sensors, the grid's starting rows.
    state.SensorData = kyvo_sim::DefaultSensorLibrary();
    form.GridLocale = kGerman;
  }
  TEditSensor2Form form{state, link, *comm};
};

TEST_F(SensorEditorTest, RowsAreAddedUpToTenAndOneStays) {
  form.show();
  EXPECT_EQ(form.StringGrid1->rowCount(), 3);
  EXPECT_EQ(form.StringGrid1->item(2, 2)->text(), "01.01.1900");  // an unreadable stored date
  for (int k = 0; k < 7; ++k)
    form.AddBtn->click();
  // Seven additions fill the grid to its limit of ten.
  EXPECT_EQ(form.StringGrid1->rowCount(), 10);
  form.AddBtn->click();
  EXPECT_EQ(services.messages.at(0).text, "Max. 10!");
  form.grab().save(QStringLiteral("/tmp/i16-sensors2.png"));

  // With one row left, deleting is refused.
  form.StringGrid1->setRowCount(1);
  form.DeleteBtn->click();
  EXPECT_EQ(services.messages.at(1).text, "Min. 1!");
}

TEST_F(SensorEditorTest, TheListGoesToTheInstrumentAndComesBack) {
  form.show();
  // Probe of row 1 set to Pt100 and the first calibration to 80.5 written with a comma.
  form.StringGrid1->item(1, 4)->setText(QStringLiteral("Pt100"));
  form.StringGrid1->item(0, 1)->setText(QStringLiteral("80,5"));
  // Yes to sending now; OK then writes the list to the instrument.
  services.AnswerNext(mrYes);
  EXPECT_TRUE(form.OKBtnClick());
  SensorDataType back{};
  ASSERT_EQ(link.HolSensorData(state.GeraeteDaten, back, *comm), TransferResult::Done);
  // Read back, the name, the probe flag 1 for Pt100, the new factor and the stored date all
  // survived the transfer.
  EXPECT_EQ(back.Name[1].Bytes(), "Ref-Cell B");
  EXPECT_EQ(+back.SensorPt1000[1], 1);
  EXPECT_FLOAT_EQ(+back.Faktor[0], 80.5f);
  EXPECT_EQ(back.SensorKalibDate[0].Bytes(), "12.03.2019");
  // Reshown from state, the probe column keeps Pt100.
  form.FormShow();
  EXPECT_EQ(form.StringGrid1->item(1, 4)->text(), "Pt100");
}

TEST_F(SensorEditorTest, ANameOfBlanksBeyondTheRecordTakesNoSlot) {
  form.show();
  ASSERT_EQ(form.StringGrid1->rowCount(), 3);
  // Cut to 20 characters the name is blank, so this row takes no slot.
  form.StringGrid1->item(1, 0)->setText(QString(20, u' ') + u'X');
  services.AnswerNext(mrNo);  // not sent now
  EXPECT_TRUE(form.OKBtnClick());
  // The third sensor moves up to slot 1 and slot 2 is cleared.
  EXPECT_EQ(form.AnzSensors, 2);
  EXPECT_EQ(state.SensorData.Name[0].Bytes(), "Ref-Cell A");
  EXPECT_EQ(state.SensorData.Name[1].Bytes(), "Thin film");
  EXPECT_EQ(state.SensorData.Name[2].Bytes(), "");
  form.FormShow();
  EXPECT_EQ(form.StringGrid1->rowCount(), 2);  // every sensor taken is shown
}

TEST_F(SensorEditorTest, TheDateCellIsEditedWithADateEditor) {
  form.show();
  QAbstractItemDelegate* delegate = form.StringGrid1->itemDelegate();
  // Column 2 holds the date.
  const QModelIndex cell = form.StringGrid1->model()->index(0, 2);
  std::unique_ptr<QWidget> editor(delegate->createEditor(form.StringGrid1, {}, cell));
  auto* date = qobject_cast<QDateEdit*>(editor.get());
  ASSERT_NE(date, nullptr);
  // The stored text 12.03.2019 is read as day.month.year, and the edited date goes back in the
  // same form.
  delegate->setEditorData(date, cell);
  EXPECT_EQ(date->date(), QDate(2019, 3, 12));
  date->setDate(QDate(2022, 5, 4));
  delegate->setModelData(date, form.StringGrid1->model(), cell);
  EXPECT_EQ(form.StringGrid1->item(0, 2)->text(), "04.05.2022");
}

TEST_F(SensorEditorTest, AnInvalidValueKeepsTheWindowOpenAndSendsNothing) {
  form.show();
  form.StringGrid1->item(0, 1)->setText(QStringLiteral("0,5"));
  // OK refuses the value 0,5, reports it as 0.50 and sends nothing.
  EXPECT_FALSE(form.OKBtnClick());
  EXPECT_TRUE(services.messages.at(0).text.contains("0.50"));
  EXPECT_TRUE(sim.Log().empty());
}

// Each heading is shown whole in every language: no column is narrower than its heading, and
// the window shows every column without scrolling.
TEST_F(SensorEditorTest, EveryHeadingFitsItsColumnInEveryLanguage) {
  TextCatalog texts;
  // The real catalog and GUI services are used, so headings are translated texts, not keys; a
  // point in a heading marks an untranslated key.
  ASSERT_TRUE(texts.LoadResources());
  ScriptedPrompts prompts;
  GuiMainWindowServices gui(texts, prompts);
  state.SetServices(&gui);
  TEditSensorForm plain(state, link, *comm);
  TEditSensor2Form extended(state, link, *comm);
  for (SensorListForm* editor :
       {static_cast<SensorListForm*>(&plain), static_cast<SensorListForm*>(&extended)}) {
    editor->show();
    for (int language : {kLanguageGerman, kLanguageEnglish, kLanguageItalian}) {
      SwitchLanguage(texts, language);
      // Handles pending events so the switched texts and sizes are in place before measuring.
      QCoreApplication::processEvents();
      const QHeaderView* header = editor->StringGrid1->horizontalHeader();
      for (int c = 0; c < editor->StringGrid1->columnCount(); ++c) {
        const QString heading = editor->StringGrid1->horizontalHeaderItem(c)->text();
        EXPECT_FALSE(heading.contains(u'.')) << heading.toStdString();  // a real text
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << heading.toStdString() << " in language " << language;
      }
      EXPECT_FALSE(editor->StringGrid1->horizontalScrollBar()->isVisible())
          << editor->objectName().toStdString() << " in language " << language;
    }
    editor->hide();
  }
  // Restores German and the fake services for the fixture's teardown and later tests.
  SwitchLanguage(texts, kLanguageGerman);
  state.SetServices(&services);
}

TEST_F(SensorEditorTest, ThePlainEditorSendsTheOldestLayoutBelow198) {
  // Below firmware 1.98 the plain editor shows three columns and sends with GO first, in the
  // oldest payload layout.
  UseFirmware("1.97");
  TEditSensorForm plain(state, link, *comm);
  plain.GridLocale = kGerman;
  plain.show();
  EXPECT_EQ(plain.StringGrid1->columnCount(), 3);
  services.AnswerNext(mrYes);
  EXPECT_TRUE(plain.OKBtnClick());
  ASSERT_FALSE(sim.Log().empty());
  EXPECT_EQ(sim.Log().front().command, "GO");
  EXPECT_EQ(sim.State().last_sensor_upload, OldestSensorLibraryPayload(state.SensorData));
}

}  // namespace
}  // namespace dravik::testing
