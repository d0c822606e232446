/*
 * Tests the point list of a measured curve: MessDatenListeRows turns a record into text rows of
 * number, current, voltage and power in a locale, and TMessDatenListeForm fills a grid with them
 * under a header row.
 */
#include "app/dialogs/mess_daten_liste_form.h"

#include <gtest/gtest.h>
#include <QTableWidget>

#include "measurement/defines.h"
#include "support/fake_services.h"

namespace dravik {
namespace {

// The current falls by 0.03 A and the voltage rises by 0.15 V per point across every slot of the
// record. AnzDaten alone decides how many points are listed.
MessDatenTyp02 Curve(int anz_daten) {
  MessDatenTyp02 record{};
  for (int i = 0; i <= kMaxPointIndex; ++i) {
    record.Wert_I[i] = 8.5f - 0.03f * float(i);
    record.Wert_U[i] = 0.15f * float(i);
  }
  record.AnzDaten = static_cast<std::uint16_t>(anz_daten);
  return record;
}

TEST(MessDatenListe, ListsEveryPointAndNeverPastTheLastPossibleOne) {
  struct Case {
    int anz_daten;
    std::size_t rows;
  };
  // AnzDaten 99 gives 100 rows and 250 gives 251. 4000 is capped at the same 251, and 0 gives no
  // rows.
  for (const Case c : {Case{99, 100}, Case{250, 251}, Case{0, 0}, Case{4000, 251}}) {
    SCOPED_TRACE(c.anz_daten);
    EXPECT_EQ(MessDatenListeRows(Curve(c.anz_daten), QLocale::c()).size(), c.rows);
  }
}

TEST(MessDatenListe, ShowsCurrentVoltageAndPowerInTheLocale) {
  const auto rows = MessDatenListeRows(Curve(99), QLocale(QLocale::German, QLocale::Germany));
  // Point index 2 is shown as number 3: I = 8.5 − 0.06 = 8.440, U = 0.30 and P = 2.532, rounded to
  // 2,5.
  EXPECT_EQ(rows[2], (std::array<QString, 4>{"3", "8,440", "0,30", "2,5"}));
  EXPECT_EQ(rows.back()[0], QStringLiteral("100"));
}

TEST(MessDatenListe, TheWindowIsRefilledByEachCall) {
  testing::FakeServices services;
  TMessDatenListeForm form(services);
  form.Fill(Curve(99));
  // One header row plus the 100 point rows.
  EXPECT_EQ(form.StringGrid1->rowCount(), 101);
  EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("I / A"));
  EXPECT_EQ(form.StringGrid1->item(100, 0)->text(), QStringLiteral("100"));
  EXPECT_TRUE(form.isVisible());
  form.grab().save(QStringLiteral("/tmp/dravik-point-list.png"));
  form.Fill(Curve(0));
  // A refill with an empty curve leaves only the header row.
  EXPECT_EQ(form.StringGrid1->rowCount(), 1);
}

}  // namespace
}  // namespace dravik
