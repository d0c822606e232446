/*
 * Tests the editors for single header values of a measurement, the remark taker and adding a
 * project to the master database. ParseLocaleNumber reads input with the given locale's decimal
 * separator. EditHeaderValue prompts through ScriptedPrompts, checks the range and writes the
 * value into the MeasurementState, calling the evaluate and display callbacks of a
 * HeaderEditContext. The database tests build the context from the master-data fixture and check
 * what AddProjectToDatabase, EditPlant and EditPart write or refuse.
 */
#include "app/files/header_value_editors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "masterdata/customer_choosers.h"
#include "masterdata/master_data_fixture.h"
#include "platform/text_catalog.h"
#include "support/fake_services.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

using testing::FakeServices;
using testing::ScriptedPrompts;

TEST(ParseLocaleNumber, ReadsTheLocalesDecimalSeparatorOnly) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // Each case gives a locale, an input and the expected number, or nothing where parsing must
  // fail.
  const struct {
    const QLocale* locale;
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {&german, "-0,0044", -0.0044},    {&german, " 25,5 ", 25.5},
      {&german, "1.000", std::nullopt}, {&german, "1,5.0", std::nullopt},
      {&german, "abc", std::nullopt},   {&german, "", std::nullopt},
      {&english, "1.000", 1.0},         {&english, "1,000", std::nullopt},
      {&english, "-50", -50.0},         {&english, "nan", std::nullopt},
      {&english, "inf", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLocaleNumber(QString::fromLatin1(c.text), *c.locale), c.value) << c.text;
  }
}

class HeaderEditorTest : public ::testing::Test {
 protected:
  HeaderEditorTest() {
    texts_.LoadResources();
    state_.ClearData();
    // Presets that differ between values, so a value written into the wrong field would show up.
    state_.MessDaten02.Strahlung = 800;
    state_.MessDaten02.SensTemperatur = 25;
    state_.MessDaten02.ModTemperatur = 30;
    state_.MessDaten02.UmgebTemperatur = 20;
    state_.cTP = -0.0044;
    state_.cTU = -0.0034;
  }
  // The two callbacks count how often the editor asks for an evaluation and for a display refresh.
  HeaderEditContext Context(const QLocale& locale) {
    return {state_, ui_, prompts_, texts_, [this] { ++evaluations_; }, [this] { ++displays_; },
            locale};
  }

  FakeServices ui_;
  ScriptedPrompts prompts_;
  TextCatalog texts_;
  MeasurementState state_{&ui_};
  int evaluations_ = 0;
  int displays_ = 0;
};

TEST_F(HeaderEditorTest, AnswersPerEditor) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const struct {
    HeaderValue value;
    const QLocale* locale;
    std::optional<QString> answer;  // nothing: Cancel
    bool taken;
    const char* message;  // the error shown, "" none
    int evaluations;
  } cases[] = {
      {HeaderValue::cTP, &english, "-0.0001", true, "", 1},
      {HeaderValue::cTP, &german, "-0,02", true, "", 1},
      {HeaderValue::cTP, &english, "0", false, "ValNotValid", 0},
      {HeaderValue::cTP, &english, "-0.00009", false, "ValNotValid", 0},
      {HeaderValue::cTP, &english, "-0.021", false, "ValNotValid", 0},
      {HeaderValue::cTU, &german, "-0.003", false, "NotANumber", 0},
      {HeaderValue::Strahlung, &english, "1356", true, "", 1},
      {HeaderValue::Strahlung, &english, "1356.1", false, "ValNotValid", 1},
      {HeaderValue::Strahlung, &german, "1.000", false, "NotANumber", 0},
      {HeaderValue::Strahlung, &english, std::nullopt, false, "", 0},
      {HeaderValue::Strahlung, &german, "800,0", false, "", 0},  // the preset as it was
      {HeaderValue::ModTemperatur, &english, "-50", true, "", 1},
      {HeaderValue::ModTemperatur, &english, "150.1", false, "ValNotValid", 1},
      {HeaderValue::UmgebTemperatur, &german, "abc", false, "NotANumber", 0},
      {HeaderValue::SensTemperatur, &english, "-50.1", false, "ValNotValid", 0},
  };
  for (const auto& c : cases) {
    // Each case starts from the same record and coefficients and restores them afterwards, so the
    // cases stay independent.
    const MessDatenTyp02 before = state_.MessDaten02;
    const double ctp = state_.cTP, ctu = state_.cTU;
    state_.DataModified = false;
    evaluations_ = 0;
    ui_.messages.clear();
    prompts_.AnswerText(c.answer);
    HeaderEditContext ctx = Context(*c.locale);
    EXPECT_EQ(EditHeaderValue(ctx, c.value), c.taken) << c.answer.value_or("Cancel").toStdString();
    EXPECT_EQ(state_.DataModified, c.taken);
    EXPECT_EQ(evaluations_, c.evaluations) << c.answer.value_or("Cancel").toStdString();
    // Only the start of the message is checked, since the text may carry more after its id.
    if (*c.message) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_THAT(ui_.messages[0].text.toStdString(), ::testing::StartsWith(c.message));
    } else {
      EXPECT_TRUE(ui_.messages.empty());
    }
    if (!c.taken) {
      // A refused or cancelled edit must leave every byte of the record and both coefficients
      // unchanged.
      EXPECT_EQ(std::memcmp(&before, &state_.MessDaten02, sizeof before), 0);
      EXPECT_EQ(state_.cTP, ctp);
      EXPECT_EQ(state_.cTU, ctu);
    }
    // restore for the next case
    state_.MessDaten02 = before;
    state_.cTP = ctp;
    state_.cTU = ctu;
  }
  // The first case's prompt is preset with the current cTP to five decimals and labelled with its
  // unit.
  EXPECT_EQ(prompts_.inputs.front().value, "-0.00440");
  EXPECT_EQ(prompts_.inputs.front().label, "EnterNewValue [1/K]:");
}

TEST_F(HeaderEditorTest, ReferenceTemperatureReCorrectsTheIrradiance) {
  // Moving the reference from 25 to 45 °C lowers 1000 to 990, and moving it back raises it to
  // 1010, which is 0.5 per kelvin of the 20 K step.
  EXPECT_FLOAT_EQ(ReCorrectIrradiance(1000, 25, 45), 990);
  EXPECT_FLOAT_EQ(ReCorrectIrradiance(1000, 45, 25), 1010);
  // Never measured: nothing to undo.
  EXPECT_FLOAT_EQ(ReCorrectIrradiance(1000, -99.9, 25), 1000);
  EXPECT_FLOAT_EQ(ReCorrectIrradiance(1000, -99.9, 45), 990);

  state_.MessDaten02.Strahlung = 1000;
  prompts_.AnswerText(QStringLiteral("45"));
  HeaderEditContext ctx = Context(QLocale(QLocale::English));
  // Editing the sensor temperature also re-corrects the stored irradiance by the same rule.
  ASSERT_TRUE(EditHeaderValue(ctx, HeaderValue::SensTemperatur));
  EXPECT_FLOAT_EQ(state_.MessDaten02.Strahlung, 990);
  EXPECT_FLOAT_EQ(state_.MessDaten02.SensTemperatur, 45);
}

TEST(TakeRemark, MarksUserChangesAndKeepsTheStoredLimit) {
  MeasurementState s;
  s.ClearData();
  SetRemarkText(s.MessDaten02, u"Title\r\nline");
  // "Title\nline" matches the stored "Title\r\nline" once line ends are converted, so it counts as
  // the display's refill and does not mark the data.
  EXPECT_TRUE(TakeRemark(s, QStringLiteral("Title\nline")));  // the display's refill
  EXPECT_FALSE(s.DataModified);
  EXPECT_TRUE(TakeRemark(s, QStringLiteral("Title")));  // a line deleted
  EXPECT_TRUE(s.DataModified);
  EXPECT_EQ(RemarkText(s.MessDaten02), "Title");

  s.DataModified = false;
  EXPECT_TRUE(TakeRemark(s, QString(255, 'x')));
  // 254 characters plus a line feed become 254 + 2 bytes once stored with CR LF, which is over the
  // 255 limit. The call returns false and keeps the earlier text.
  EXPECT_FALSE(TakeRemark(s, QString(254, 'x') + '\n'));  // CR LF makes 256 bytes
  EXPECT_EQ(RemarkText(s.MessDaten02), QString(255, 'x'));
}

class HeaderDatabaseTest : public testing::MasterDataTest {
 protected:
  HeaderDatabaseTest() { texts_.LoadResources(); }
  // No evaluate or display callbacks are given, since the database functions do not need them.
  HeaderEditContext Context() { return {state_, services_, prompts_, texts_, {}, {}}; }
  ScriptedPrompts prompts_;
  TextCatalog texts_;
  MeasurementState state_{&services_};
};

TEST_F(HeaderDatabaseTest, PlaceholdersAreNotAddedAsNames) {
  state_.ClearData();
  state_.MessDaten02.Kunde.SetText(u"Sonne AG");
  // "-", "--" and " " count as placeholders, not as names to store.
  state_.MessDaten02.Anlage.SetText(u"-");
  state_.MessDaten02.Teil.SetText(u"--");
  services_.AnswerNext(mrYes);
  HeaderEditContext ctx = Context();
  int shown = 0;
  // The callback counts how often the database contents are shown again after adding.
  EXPECT_TRUE(AddProjectToDatabase(ctx, dm_, [&] { ++shown; }));
  // After a Yes, only the customer is added; the placeholder plant is not.
  EXPECT_EQ(shown, 1);
  const std::optional<qint64> customer = dm_.FindCustomer(QStringLiteral("Sonne AG"));
  ASSERT_TRUE(customer);
  EXPECT_FALSE(dm_.FindPlant(*customer, QStringLiteral("-")));

  // A second time with a plant and a part: only those are added.
  state_.MessDaten02.Anlage.SetText(u"Dach");
  state_.MessDaten02.Teil.SetText(u"Ost");
  services_.AnswerNext(mrYes);
  EXPECT_TRUE(AddProjectToDatabase(ctx, dm_, {}));
  // The existing customer is found again under the same id, so the second call adds no duplicate
  // customer.
  EXPECT_EQ(dm_.FindCustomer(QStringLiteral("Sonne AG")), customer);
  const std::optional<qint64> plant = dm_.FindPlant(*customer, QStringLiteral("Dach"));
  ASSERT_TRUE(plant);
  EXPECT_TRUE(dm_.FindPart(*plant, QStringLiteral("Ost")));

  // Nothing set: not even the question.
  state_.MessDaten02.Kunde.SetText(u"--");
  state_.MessDaten02.Anlage.SetText(u"-");
  state_.MessDaten02.Teil.SetText(u" ");
  // With no real name left, the call returns false without even asking the question.
  EXPECT_FALSE(AddProjectToDatabase(ctx, dm_, {}));
}

TEST_F(HeaderDatabaseTest, AFullDiskIsReportedAndNothingIsClaimedAdded) {
  state_.ClearData();
  state_.MessDaten02.Kunde.SetText(u"Sonne AG");
  state_.MessDaten02.Anlage.SetText(u"Dach");
  const QString file = folder_ + QString::fromLatin1(TDM1::kDatabaseFileName);
  // The lambda runs under a file size limit of 0, and its returned bytes become run.report.
  const testing::LimitedRun run = testing::RunWithFileSizeLimit(0, [this] {
    FakeServices services;
    TDM1 dm(services);
    if (!dm.DataModuleCreate(folder_)) return QByteArray("no database");
    HeaderEditContext ctx{state_, services, prompts_, texts_, {}, {}};
    services.AnswerNext(mrYes);
    int shown = 0;
    const bool added = AddProjectToDatabase(ctx, dm, [&shown] { ++shown; });
    // The report begins with "1" if anything was claimed added or shown, else "0", followed by the
    // last message shown.
    return QByteArray(added || shown > 0 ? "1" : "0") +
           (services.messages.empty() ? QByteArray() : services.messages.back().text.toUtf8());
  });
  EXPECT_TRUE(run.ended_cleanly);
  // Nothing may be claimed, and the message must name the database file that could not be stored.
  EXPECT_TRUE(run.report.startsWith(
      (QStringLiteral("0TDM1.NotStored") + QDir::toNativeSeparators(file)).toUtf8()))
      << run.report.toStdString();
  // The failed run left nothing in the fixture's database.
  EXPECT_FALSE(dm_.FindCustomer(QStringLiteral("Sonne AG")));

  // Without the limit, the same project is added, including its plant.
  services_.AnswerNext(mrYes);
  HeaderEditContext ctx = Context();
  EXPECT_TRUE(AddProjectToDatabase(ctx, dm_, {}));
  const std::optional<qint64> customer = dm_.FindCustomer(QStringLiteral("Sonne AG"));
  ASSERT_TRUE(customer);
  EXPECT_TRUE(dm_.FindPlant(*customer, QStringLiteral("Dach")));
}

TEST_F(HeaderDatabaseTest, PlantAndPartNeedTheirOwnersInTheDatabase) {
  CustomerChoosers choosers(dm_, services_);
  state_.ClearData();
  state_.MessDaten02.Kunde.SetText(u"Unknown");
  HeaderEditContext ctx = Context();
  // A plant needs its customer in the database; with an unknown customer the call fails with
  // CustNotFound.
  EXPECT_FALSE(EditPlant(ctx, dm_, choosers));
  EXPECT_EQ(services_.messages.back().text, "CustNotFound");
  AddCustomer(QStringLiteral("Unknown"));
  state_.MessDaten02.Anlage.SetText(u"Nowhere");
  // Once the customer exists, a part still needs its plant, and an unknown plant gives
  // PlantNotFound.
  EXPECT_FALSE(EditPart(ctx, dm_, choosers));
  EXPECT_EQ(services_.messages.back().text, "PlantNotFound");
  // Neither refusal may mark the measurement as modified.
  EXPECT_FALSE(state_.DataModified);
}

}  // namespace
}  // namespace dravik
