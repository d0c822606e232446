// The file browser's questions and choosers, shown by the program's own dialogs: each sits
// over the browser, and the browser is in front again afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/files/list_files_form.h"
#include "app/main_window/main_form.h"
#include "files_fixture.h"
#include "masterdata/adress_db_form.h"
#include "masterdata/customer_choosers.h"
#include "masterdata/data_module.h"
#include "platform/gui/balloon_box.h"
#include "platform/gui/gui_main_window_services.h"
#include "support/plugged_main_window.h"
#include "support/window_mouse.h"

namespace dravik {
namespace {

class BrowserQuestionsTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    options_.prompts = nullptr;  // message boxes and input boxes on screen
    meas_ = QDir(Path("meas"));
    ASSERT_TRUE(meas_.mkpath(QStringLiteral(".")));
    file_ = testing::WriteSui(meas_, QStringLiteral("a.SUI"));
  }

  QDir meas_;
  QString file_;
};

TEST_F(BrowserQuestionsTest, TheBrowsersQuestionAndChooserSitOverItAndLeaveItInFront) {
  TMainForm& form = Start();
  form.Seams.show_file_browser(meas_.path());
  auto* browser = form.findChild<TListfilesForm*>();
  ASSERT_NE(browser, nullptr);
  // (A window counts as active for Qt's test while its owner is.)
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == browser; }));
  const QByteArray before = testing::ReadAll(file_);

  // "Select different customer?" answered yes, then the customer chooser cancelled.
  QWidget* question_over = nullptr;
  QWidget* chooser_over = nullptr;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && question_over == nullptr) {
      question_over = box->parentWidget();
      for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
      }
    } else if (auto* chooser = qobject_cast<TAdressDBForm*>(modal)) {
      chooser_over = chooser->parentWidget();
      chooser->reject();
      user.stop();
    }
  });
  user.start(10);
  QTableView* grid = browser->Grid();
  const QModelIndex customer = grid->model()->index(0, ListFilesModel::kCustomer);
  grid->scrollTo(customer);
  testing::ClickThroughWindow(grid->viewport(), Qt::RightButton,
                              grid->visualRect(customer).center());

  EXPECT_EQ(question_over, browser);
  EXPECT_EQ(chooser_over, browser);
  // The chooser is the main window's again, for its own callers.
  EXPECT_EQ(form.Seams.customer_choosers->AdressDBForm()->parentWidget(), &form);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == browser; }));
  EXPECT_EQ(testing::ReadAll(file_), before);
  browser->hide();
}

}  // namespace
}  // namespace dravik
