#include "masterdata/wait_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace dravik {
namespace {

TEST(WaitForm, OneWindowShownAndHiddenByItsUsers) {
  QWidget owner;
  TWaitForm::HideIfShown();  // nothing made yet: nothing to do
  TWaitForm::ShowNow(&owner);
  TWaitForm& form = TWaitForm::Get(&owner);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Bitte warten"));
  EXPECT_EQ(&TWaitForm::Get(nullptr), &form);
  TWaitForm::HideIfShown();
  EXPECT_FALSE(form.isVisible());
  TWaitForm::HideIfShown();
}

// The window that waits for the module database keeps the activation: the database opens over
// it, not over the notice.
TEST(WaitForm, TakesNoActivation) {
  QWidget owner;
  QWidget asking(&owner, Qt::Window);
  owner.show();
  asking.show();
  asking.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
  TWaitForm::ShowNow(&owner);
  EXPECT_TRUE(TWaitForm::Get(&owner).isVisible());
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activeWindow(), &asking);
  TWaitForm::HideIfShown();
}

}  // namespace
}  // namespace dravik
