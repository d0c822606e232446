// One instrument operation at a time, also while a first one processes window events.
#include "measurement/instrument_guard.h"

#include <gtest/gtest.h>

#include "link_fixture.h"

namespace dravik::testing {
namespace {

TEST(InstrumentGuard, SecondOperationIsRefusedUntilTheFirstEnds) {
  EXPECT_FALSE(InstrumentGuard::Held());
  {
    InstrumentGuard measuring(u"Messung");
    ASSERT_TRUE(measuring);
    EXPECT_TRUE(InstrumentGuard::Held());
    EXPECT_EQ(InstrumentGuard::Holder(), QStringLiteral("Messung"));

    InstrumentGuard file_list(u"Dateiliste");
    EXPECT_FALSE(file_list);
    EXPECT_EQ(InstrumentGuard::Holder(), QStringLiteral("Messung"));
  }  // the refused guard's end frees nothing; the holder's does
  EXPECT_FALSE(InstrumentGuard::Held());
  InstrumentGuard again(u"Dateiliste");
  EXPECT_TRUE(again.Acquired());
  again.Release();
  EXPECT_FALSE(InstrumentGuard::Held());
  again.Release();
  EXPECT_FALSE(InstrumentGuard::Held());
}

TEST(InstrumentGuard, RefusalTextComesFromTheLinkTable) {
  FakeServices services;
  EXPECT_EQ(InstrumentGuard::BusyText(services), QStringLiteral("TTransForm.InstrumentBusy"));
}

using GuardDuringWaitTest = LinkTest;

// A click or timer during a wait that processes events finds the guard held.
TEST_F(GuardDuringWaitTest, EventsDuringAWaitCannotStartASecondOperation) {
  int refused = 0;
  int pumps = 0;
  clock.SetOnTick([&] {
    ++pumps;
    InstrumentGuard live(u"LiveDisplay");
    if (!live) ++refused;
  });
  {
    InstrumentGuard guard(u"Messung");
    ASSERT_TRUE(guard);
    EXPECT_EQ(link.MachMessung3(4, 4, *std::make_unique<CurveData>(), *comm), TransferResult::Done);
  }
  EXPECT_GT(pumps, 0);
  EXPECT_EQ(refused, pumps);

  clock.SetOnTick({});
  InstrumentGuard after(u"LiveDisplay");
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace dravik::testing
