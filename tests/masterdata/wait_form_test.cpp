#include "masterdata/wait_form.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dravik
