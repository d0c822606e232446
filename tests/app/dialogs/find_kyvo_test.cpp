/*
 * Tests the instrument search that is started from the options dialog. Three ports are listed, and
 * the first of them is reported absent. The options dialog and the search dialog both go through
 * the single drive_ hook, and the search dialog opens nested inside the options one. A virtual
 * clock makes the link's waits instantaneous, and its tick hook lets a test act during a wait.
 */
#include "app/dialogs/dialog_commands.h"
#include "app/dialogs/find_kyvo_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "app/dialogs/dialogs_fixture.h"
#include "app/dialogs/options_dlg.h"
#include "platform/comm_port_driver.h"

namespace dravik {
namespace {

// The search from the options dialog, the simulated instrument on every port, virtual time.
class FindKyvoTest : public testing::MainWindowDialogTest {
 protected:
  void SetUp() override {
    // The virtual clock is installed before the base SetUp, so the transports the window creates
    // use it. TearDown removes it only after the window is gone.
    SetDefaultClock(&clock_);
    MainWindowDialogTest::SetUp();
    system_ports_ = {{QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")},
                     {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
                     {QStringLiteral("ttyUSB1"), QStringLiteral("/dev/ttyUSB1")}};
    // /dev/ttyS0 is listed but not present, so the search skips it.
    absent_ = {QStringLiteral("/dev/ttyS0")};
  }
  void TearDown() override {
    MainWindowDialogTest::TearDown();
    SetDefaultClock(nullptr);
  }

  struct Line {
    QString text;
    QColor colour;
  };

  // Opens the options dialog, starts the search there and returns the port then selected.
  QString SearchFromOptions(const std::function<void(TFindKYVOForm&)>& during = {}) {
    QString selected;
    // The options branch clicks the search button, which runs the search dialog nested in this
    // same hook. It then reads the port the combo box points at and rejects, so the options
    // themselves are not applied.
    drive_ = [&](QDialog& dialog) {
      if (auto* options = qobject_cast<TOptionsDlg*>(&dialog)) {
        options->sBitBtn1Click();
        selected = options->PortList()[std::size_t(options->ComboBox1->currentIndex())].device;
        return int(QDialog::Rejected);
      }
      auto* search = qobject_cast<TFindKYVOForm*>(&dialog);
      EXPECT_NE(search, nullptr);
      if (search == nullptr) return int(QDialog::Rejected);
      if (during) during(*search);
      // FormActivate runs the whole search before returning; the list lines are read only
      // afterwards.
      search->FormActivate();
      lines_.clear();
      for (int i = 0; i < search->HTMListBox1->count(); ++i) {
        const QListWidgetItem* item = search->HTMListBox1->item(i);
        lines_.push_back({item->text(), item->foreground().color()});
      }
      return search->result();
    };
    Optionen1Click(*form_);
    return selected;
  }

  VirtualClock clock_{1000};
  std::vector<Line> lines_;
};

// Both USB ports answer, giving a start line and a green result line for each (four in all). The
// later find, ttyUSB1, ends up selected, and the port is closed again after the search.
TEST_F(FindKyvoTest, TwoInstrumentsAnswerAndTheSecondIsSelected) {
  Start();
  ComPortName = QStringLiteral("/dev/ttyS0");
  EXPECT_EQ(SearchFromOptions(), QStringLiteral("/dev/ttyUSB1"));
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0].text, QStringLiteral("Suche an Schnittstelle /dev/ttyUSB0..."));
  EXPECT_EQ(lines_[1].text,
            QStringLiteral("KYVO7100X-4711 gefunden an Schnittstelle: /dev/ttyUSB0!"));
  EXPECT_EQ(lines_[1].colour, QColor(0, 128, 0));
  EXPECT_EQ(lines_[3].colour, QColor(0, 128, 0));
  EXPECT_FALSE(form_->Comm1().Connected());
}

// With the instrument silent, the result lines turn red and a fifth, closing line reports that
// nothing was found. The previously selected port stays selected.
TEST_F(FindKyvoTest, NoInstrumentKeepsTheSelection) {
  sim_.InjectFault("RS", kyvo_sim::Fault::Silence(), 10);
  Start();
  ComPortName = QStringLiteral("/dev/ttyS0");
  EXPECT_EQ(SearchFromOptions(), QStringLiteral("/dev/ttyS0"));
  ASSERT_EQ(lines_.size(), 5u);
  EXPECT_EQ(lines_[1].colour, QColor(Qt::red));
  EXPECT_EQ(lines_[4].text, QStringLiteral("Suche beendet - kein KYVO gefunden!"));
  EXPECT_EQ(lines_[4].colour, QColor(Qt::red));
}

// Markup in the serial number must appear literally rather than be rendered.
TEST_F(FindKyvoTest, SerialNumbersAreShownAsPlainText) {
  sim_.State().serial_number = "<b>KYVO7100X</b>";
  Start();
  SearchFromOptions();
  ASSERT_GE(lines_.size(), 2u);
  EXPECT_TRUE(lines_[1].text.startsWith(QStringLiteral("<b>KYVO7100X</")));
}

// The first clock tick falls while the link waits on ttyUSB0. Clicking close there lets that port
// finish, but ttyUSB1 is never queried.
TEST_F(FindKyvoTest, CloseDuringTheSearchStopsAfterThePortAndThenCloses) {
  Start();
  ComPortName = QStringLiteral("/dev/ttyS0");
  bool clicked = false;
  const QString selected = SearchFromOptions([this, &clicked](TFindKYVOForm& search) {
    clock_.SetOnTick([&search, &clicked] {
      if (clicked) return;
      clicked = true;
      search.sBitBtn1->click();  // as the user would while the link waits
    });
  });
  // The tick hook captures locals of this test by reference, so it is cleared before they go out
  // of scope.
  clock_.SetOnTick({});
  EXPECT_TRUE(clicked);
  EXPECT_EQ(selected, QStringLiteral("/dev/ttyUSB0"));
  ASSERT_EQ(lines_.size(), 2u);  // the second instrument was not asked
}

}  // namespace
}  // namespace dravik
