/*
 * Gives master-data tests a fresh database, created in a temporary folder before each test, and
 * helpers that append customers, plants and parts and return each new key for use as the next
 * row's parent.
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "masterdata/data_module.h"
#include "support/fake_services.h"

namespace dravik::testing {

// A fresh master-data database in a temporary folder, and rows added to it.
class MasterDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.filePath(QStringLiteral("DB/"));
    ASSERT_TRUE(dm_.DataModuleCreate(folder_));
  }

  qint64 AddCustomer(const QString& firma1, const QString& name = QString()) {
    CustomerRow row;
    row.Firma1 = firma1;
    row.Name = name;
    // Each append is expected to return false; the key it assigned is then read from the row.
    EXPECT_FALSE(dm_.AppendCustomer(row));
    return row.Kundennummer;
  }
  qint64 AddPlant(qint64 customer, const QString& name) {
    PlantRow row;
    row.Kundennummer = customer;
    row.PV_Anlage = name;
    EXPECT_FALSE(dm_.AppendPlant(row));
    return row.Anlagennummer;
  }
  qint64 AddPart(qint64 plant, const QString& name) {
    PartRow row;
    row.Anlagennummer = plant;
    row.Anlagenteil = name;
    EXPECT_FALSE(dm_.AppendPart(row));
    return row.Id;
  }

  QTemporaryDir dir_;
  QString folder_;
  // Declared before dm_, which is built with it, so it exists first.
  FakeServices services_;
  TDM1 dm_{services_};
};

}  // namespace dravik::testing
