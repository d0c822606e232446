/*
 * Tests the module editor in two layers. The plausibility check and the datasheet address builder
 * are free functions, tried table-driven on single values changed from the fixture's plausible
 * module. ModulEditLogic is then run against the fixture database: a test starts it on a row with
 * Begin, changes values with SetValue and presses its buttons. It then checks what was stored, the
 * messages and check list shown, and the questions answered through AnswerNext. Its two hooks are
 * replaced: the name prompt returns typed_, and opening an address records it in opened_ and
 * returns open_succeeds_.
 */
#include "masterdata/modules/modul_edit_logic.h"

#include <gtest/gtest.h>
#include <QLocale>

#include "masterdata/modules/module_fixture.h"
#include "masterdata/modules/plausibility_check.h"

namespace dravik {
namespace {

// ---- The plausibility check on its own, with the English texts --------------------------------

struct CheckCase {
  // Fields to replace on ModuleRow's plausible values; a null QVariant clears the field.
  std::map<QString, QVariant> changes;
  const char* line;  // "" when the module passes
};

class PlausibilityTest : public testing::ModuleDataTest,
                         public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PlausibilityTest, TheFirstValueOutsideItsBoundsIsReported) {
  QSqlRecord module = ModuleRow(1, QStringLiteral("M"), GetParam().changes);
  const std::optional<PlausibilityFailure> failure =
      CheckPlausibility(module, [] { return false; });
  // The line joins the reported name, the phrase chosen by the failure's direction and the bound
  // written with four decimals, followed by a closing parenthesis.
  const QString line = failure ? PlausibilityLine(*failure, QStringLiteral(" is too small (<"),
                                                  QStringLiteral(" is too large (>"), u'.')
                               : QString();
  EXPECT_EQ(line, QString::fromUtf8(GetParam().line));
}

// Isc 50.0 passes but 50.01 fails, so the upper bound is inclusive, and a null Isc fails as too
// small. Ipmax 8.6 fails against the bound 8.5, the fixture's Isc. Power must lie within 1% of
// Upmax times Ipmax: 30 × 8 = 240 gives 237.6 to 242.4, so 242.4 passes. MinTol must not be
// positive, and -20 passes. NomPow is reported as Ppk and the tolerances as Toler. Plus and Toler.
// Minus.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PlausibilityTest,
    ::testing::Values(CheckCase{{}, ""}, CheckCase{{{"Isc", 0.0}}, "Isc is too small (<0.0010)"},
                      CheckCase{{{"Isc", 50.0}, {"Ipmax", 8.0}}, ""},
                      CheckCase{{{"Isc", 50.01}}, "Isc is too large (>50.0000)"},
                      CheckCase{{{"Isc", QVariant()}}, "Isc is too small (<0.0010)"},
                      CheckCase{{{"Uoc", 250.5}}, "Uoc is too large (>250.0000)"},
                      CheckCase{{{"Ipmax", 8.6}}, "Ipmax is too large (>8.5000)"},
                      CheckCase{{{"Upmax", 0.4}}, "Upmax is too small (<0.5000)"},
                      CheckCase{{{"NomPow", 250.0}}, "Ppk is too large (>242.4000)"},
                      CheckCase{{{"NomPow", 242.4}}, ""},
                      CheckCase{{{"NomPow", 237.0}}, "Ppk is too small (<237.6000)"},
                      CheckCase{{{"cTI", 0.0}}, "cTI is too small (<0.0000)"},
                      CheckCase{{{"cTU", -0.01}}, "cTU is too small (<-0.0090)"},
                      CheckCase{{{"cTP", 0.0}}, "cTP is too large (>-0.0010)"},
                      CheckCase{{{"PlusTol", 20.5}}, "Toler. Plus is too large (>20.0000)"},
                      CheckCase{{{"MinTol", 3.0}}, "Toler. Minus is too large (>0.0000)"},
                      CheckCase{{{"MinTol", -20.0}}, ""}));

// The false in the failure selects the too-large phrase, so the too-small text given here goes
// unused. The bound is written with the comma passed in.
TEST(PlausibilityLine, TakesTheDecimalSeparatorGiven) {
  EXPECT_EQ(PlausibilityLine({QStringLiteral("Ppk"), false, 242.4}, QStringLiteral(" < "),
                             QStringLiteral(" ist zu groß (>"), u','),
            QStringLiteral("Ppk ist zu groß (>242,4000)"));
}

// ---- The editor --------------------------------------------------------------------------------

class ModulEditLogicTest : public testing::ModuleDataTest {
 protected:
  void SetUp() override {
    ModuleDataTest::SetUp();
    if (HasFatalFailure()) return;
    maker_ = AddManufacturer(QStringLiteral("Beta"));
  }
  // A new module with `changes`, as the editor starts on it.
  void BeginNew(const std::map<QString, QVariant>& changes = {}) {
    // Clearing Id after Begin makes the row a new module, unlike a Begin on a row that carries a
    // stored key.
    editor_.Begin(ModuleRow(maker_, QStringLiteral("XY-200"), changes));
    editor_.SetValue(QStringLiteral("Id"), QVariant());
  }

  std::optional<QString> typed_;
  std::vector<QUrl> opened_;
  bool open_succeeds_ = true;
  // The prompt hook ignores both strings it receives and answers with typed_, which stays empty
  // unless a test sets it.
  ModulEditLogic editor_{dm_, services_,
                         ModulEditHooks{[this](const QString&, const QString&) { return typed_; },
                                        [this](const QUrl& url) {
                                          opened_.push_back(url);
                                          return open_succeeds_;
                                        }}};
  qint64 maker_ = 0;
};

TEST_F(ModulEditLogicTest, AFailingNewModuleIsNotStoredAndAbortLeavesNothing) {
  BeginNew({{"Isc", 0.0}});
  // The failing check keeps the module out of the table and shows the check list. Each line there
  // is the name, the phrase text and the bound with its closing parenthesis.
  EXPECT_FALSE(editor_.sBitBtn1Click());
  EXPECT_TRUE(editor_.CheckShown());
  EXPECT_EQ(editor_.CheckList(),
            QStringList{QStringLiteral("IscTModulEditForm.IsTooSmall0.0010)")});
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 0);
  editor_.ModuleBtnClick();
  EXPECT_TRUE(editor_.EditCancelled());
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 0);

  // The editor still holds the row after the abort, so correcting Isc and pressing OK stores it.
  editor_.SetValue(QStringLiteral("Isc"), 8.5);  // corrected
  EXPECT_TRUE(editor_.sBitBtn1Click());
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 1);
}

TEST_F(ModulEditLogicTest, AFailingEditOfAStoredModuleChangesNothing) {
  const qint64 module = AddModule(maker_, QStringLiteral("XY-200"));
  editor_.Begin(ModuleRow(maker_, QStringLiteral("XY-200"), {{"Id", module}}));
  editor_.SetValue(QStringLiteral("NomPow"), 250.0);
  // The edit is refused because 250 is above 242.4, and after the abort the stored power is still
  // 240.
  EXPECT_FALSE(editor_.sBitBtn1Click());
  editor_.ModuleBtnClick();
  EXPECT_DOUBLE_EQ(Stored(module, QStringLiteral("NomPow")).toDouble(), 240.0);
}

TEST_F(ModulEditLogicTest, APositiveMinusToleranceIsNegatedOnlyWhenTheUserAgrees) {
  BeginNew({{"MinTol", 3.0}});
  services_.AnswerNext(mrNo);
  EXPECT_FALSE(editor_.sBitBtn1Click());
  EXPECT_EQ(services_.messages.back().text, QStringLiteral("TModulEditForm.KorrektMinTol"));
  EXPECT_EQ(editor_.CheckList(),
            QStringList{QStringLiteral("Toler. MinusTModulEditForm.IsTooLarge0.0000)")});
  services_.AnswerNext(mrYes);
  EXPECT_TRUE(editor_.sBitBtn1Click());
  // Answering Yes to the correction question stores the negated value, so 3.0 becomes -3.0.
  EXPECT_DOUBLE_EQ(Stored(editor_.PostedKey(), QStringLiteral("MinTol")).toDouble(), -3.0);
}

TEST_F(ModulEditLogicTest, AModuleWithoutManufacturerOrCellTypeIsRefused) {
  for (const char* field : {"Herst_No", "ZellTyp_No"}) {
    SCOPED_TRACE(field);
    BeginNew({{QString::fromLatin1(field), QVariant()}});
    EXPECT_FALSE(editor_.sBitBtn1Click());
    EXPECT_EQ(services_.messages.back().text, QStringLiteral("TDM1.DSincomplete"));
    EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 0);
  }
}

TEST_F(ModulEditLogicTest, AModuleWhoseKeyIsTakenIsRefusedAndTheEditorStaysOpen) {
  AddModule(maker_, QStringLiteral("XY-200"));
  BeginNew();
  // OK returns false, which keeps the editor open so the key can be changed.
  EXPECT_FALSE(editor_.sBitBtn1Click());
  EXPECT_EQ(services_.messages.back().text, QStringLiteral("TDM1.DataSetExists"));
  EXPECT_EQ(Count(QStringLiteral("Mod_Data")), 1);
}

TEST_F(ModulEditLogicTest, TypedNumbersFollowTheLocaleAndOthersAreNamed) {
  BeginNew();
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_TRUE(
      editor_.TakeNumber(QStringLiteral("Isc"), QStringLiteral("Isc"), u" 8,47 "_qs, german));
  EXPECT_DOUBLE_EQ(editor_.Row().value(QStringLiteral("Isc")).toDouble(), 8.47);
  // Refused inputs: a German number with a group separator, letters, an empty text and a dot as
  // decimal point.
  for (const QString& bad : {u"1.234,5"_qs, u"abc"_qs, u""_qs, u"8.47"_qs}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(editor_.TakeNumber(QStringLiteral("Isc"), QStringLiteral("Isc"), bad, german));
    // The message names the field and then the trimmed text, closed by a quote.
    EXPECT_EQ(services_.messages.back().text,
              QStringLiteral("IscTModulEditForm.NoNumber") + bad.trimmed() + u'"');
  }
  // Refused input leaves the last accepted value in the row.
  EXPECT_DOUBLE_EQ(editor_.Row().value(QStringLiteral("Isc")).toDouble(), 8.47);
}

TEST_F(ModulEditLogicTest, DefaultsSetTheTemperatureCoefficientsWhenConfirmed) {
  BeginNew({{"cTU", 0.0}, {"cTI", 0.0}, {"cTP", 0.0}});
  services_.AnswerNext(mrNo);
  // BitBtn1Click asks first: No leaves the three coefficients at zero, and Yes sets values equal
  // to the fixture's plausible ones.
  editor_.BitBtn1Click();
  EXPECT_EQ(editor_.Row().value(QStringLiteral("cTU")).toDouble(), 0.0);
  services_.AnswerNext(mrYes);
  editor_.BitBtn1Click();
  EXPECT_DOUBLE_EQ(editor_.Row().value(QStringLiteral("cTU")).toDouble(), -0.0034);
  EXPECT_DOUBLE_EQ(editor_.Row().value(QStringLiteral("cTI")).toDouble(), 0.0005);
  EXPECT_DOUBLE_EQ(editor_.Row().value(QStringLiteral("cTP")).toDouble(), -0.0044);
}

TEST_F(ModulEditLogicTest, ANewManufacturerAndCellTypeAreAddedAndGivenToTheModule) {
  BeginNew();
  typed_ = QStringLiteral("Gamma");
  services_.AnswerNext(mrYes);
  ASSERT_TRUE(editor_.sBitBtn2Click());
  EXPECT_EQ(services_.messages.back().text, QStringLiteral("TModulEditForm.AddNewManufact?"));
  // The new manufacturer's key goes into the module's Herst_No, and the manufacturer appears last
  // in the editor's list.
  const qint64 gamma = editor_.Row().value(QStringLiteral("Herst_No")).toLongLong();
  EXPECT_NE(gamma, maker_);
  EXPECT_EQ(editor_.Manufacturers().back().name, QStringLiteral("Gamma"));

  typed_ = QStringLiteral("Perowskit");
  services_.AnswerNext(mrYes);
  ASSERT_TRUE(editor_.sBitBtn3Click());
  EXPECT_EQ(editor_.CellTypes().back().name, QStringLiteral("Perowskit"));
  EXPECT_EQ(editor_.Row().value(QStringLiteral("ZellTyp_No")).toLongLong(),
            editor_.CellTypes().back().id);

  typed_ = QStringLiteral(" ");  // no name: nothing added
  services_.AnswerNext(mrYes);
  // A blank name returns false; the module keeps Gamma, and Mod_Herst still holds only Beta and
  // Gamma.
  EXPECT_FALSE(editor_.sBitBtn2Click());
  EXPECT_EQ(editor_.Row().value(QStringLiteral("Herst_No")).toLongLong(), gamma);
  EXPECT_EQ(Count(QStringLiteral("Mod_Herst")), 2);
}

struct UrlCase {
  const char* datenblatt;
  const char* url;  // "" when refused
};

class DatasheetUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DatasheetUrlTest, OnlyWebAddressesAndBareNamesAreOpened) {
  // A refused text gives no address and is compared as an empty string; an accepted one is
  // compared fully encoded.
  const std::optional<QUrl> url = DatasheetUrl(QString::fromUtf8(GetParam().datenblatt));
  EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded) : QString(),
            QString::fromLatin1(GetParam().url));
}

// Web addresses are kept with the scheme lower-cased. A name is placed under the upload folder
// with blanks, '#', ':' and parentheses percent-encoded, so even a text with a colon stays a file
// name there. Other schemes, a drive path, a scheme followed by a single slash, a parent-folder
// path and blanks give no address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DatasheetUrlTest,
    ::testing::Values(UrlCase{"https://maker.example/xy200.pdf", "https://maker.example/xy200.pdf"},
                      UrlCase{"HTTP://maker.example/a.pdf", "http://maker.example/a.pdf"},
                      UrlCase{"xy200.pdf", "https://modules.dravik.example/upload/xy200.pdf"},
                      UrlCase{"XY 200 #2.pdf",
                              "https://modules.dravik.example/upload/XY%20200%20%232.pdf"},
                      UrlCase{"javascript:alert(1)",
                              "https://modules.dravik.example/upload/javascript%3Aalert%281%29"},
                      UrlCase{"file:///etc/passwd", ""}, UrlCase{"C:/sheets/a.pdf", ""},
                      UrlCase{"ftp://maker.example/a.pdf", ""}, UrlCase{"https:/a.pdf", ""},
                      UrlCase{"../../a.pdf", ""}, UrlCase{"  ", ""}));

TEST_F(ModulEditLogicTest, TheDatasheetIsOpenedAfterTheQuestionAndAnythingElseIsReported) {
  BeginNew({{"Datenblatt", QStringLiteral("xy200.pdf")}});
  services_.AnswerNext(mrNo);
  editor_.DBCheckBox1Click();
  EXPECT_TRUE(opened_.empty());
  services_.AnswerNext(mrYes);
  editor_.DBCheckBox1Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].toString(),
            QStringLiteral("https://modules.dravik.example/upload/xy200.pdf"));

  editor_.SetValue(QStringLiteral("Datenblatt"), QStringLiteral("/usr/bin/xterm"));
  services_.AnswerNext(mrYes);
  // The answer is Yes, yet nothing is opened, because this text gives no address; it is reported
  // with a closing quote instead.
  editor_.DBCheckBox1Click();
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(services_.messages.back().text,
            QStringLiteral("TModulEditForm.NoDatasheetAddress/usr/bin/xterm\""));
}

}  // namespace
}  // namespace dravik
