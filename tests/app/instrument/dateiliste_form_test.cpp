// The file list window over its logic: buttons follow the marking, the destination folder,
// new folders, and the fetch started from the window.
#include "app/instrument/dateiliste_form.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <algorithm>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <deque>

#include "app/instrument/file_list_logic.h"
#include "link/link_fixture.h"
#include "support/environment_value.h"

namespace dravik::testing {
namespace {

class DateilisteFormTest : public LinkTest {
 protected:
  DateilisteFormTest() {
    DataDir = dir.path();
    sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4650);
    sim.StoreMeasurement(sim.Sweep(), 0xAB88, 0x4651);
    QStringList display, raw;
    link.HolDateiliste(display, raw, *comm);
    logic.SetList(display, raw);
    form.Prepare(QStringLiteral("2 FilesInList"), QStringLiteral("Connected KYVO"));
  }

  QTemporaryDir dir;
  FileListLogic logic{state, link, *comm};
  std::deque<std::optional<QString>> names;
  TDateilisteForm form{logic, services, [this](const QString&, const QString&, const QString&) {
                         std::optional<QString> next;
                         if (!names.empty()) {
                           next = names.front();
                           names.pop_front();
                         }
                         return next;
                       }};
};

TEST_F(DateilisteFormTest, ActionsNeedAMarkedEntry) {
  form.show();
  EXPECT_EQ(form.ListBox1->count(), 2);
  EXPECT_EQ(form.sPanel1->text(), "2 FilesInList");
  EXPECT_FALSE(form.RetrieveFilesBtn->isEnabled());
  EXPECT_FALSE(form.sCheckBox1->isEnabled());
  EXPECT_FALSE(form.DeleteFilesBtn->isEnabled());
  form.ListBox1->item(1)->setSelected(true);
  EXPECT_TRUE(logic.Entries[1].marked);
  EXPECT_TRUE(form.RetrieveFilesBtn->isEnabled());
  EXPECT_TRUE(form.sCheckBox1->isEnabled());
  EXPECT_TRUE(form.DeleteFilesBtn->isEnabled());
  form.BitBtn5->click();
  EXPECT_EQ(logic.MarkedCount(), 0);
  form.BitBtn4->click();
  EXPECT_EQ(form.ListBox1->selectedItems().size(), 2);
  form.grab().save(QStringLiteral("/tmp/i16-dateiliste.png"));
}

TEST_F(DateilisteFormTest, TheFolderIsDataDirOrTheDocumentsFolder) {
  form.show();
  EXPECT_EQ(QDir(form.SelectedFolder()), QDir(dir.path()));
  form.hide();

  // A missing folder on a new account: the documents folder is made for the fetched files.
  const QString home = dir.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  const QByteArray home_bytes = QFile::encodeName(home);
  EnvironmentValue home_env("HOME", &home_bytes);
  EnvironmentValue xdg_env("XDG_CONFIG_HOME", nullptr);  // no user-dirs file names the folder
  DataDir = dir.path() + QStringLiteral("/missing");
  form.show();
  const QString documents = home + QStringLiteral("/Documents");
  EXPECT_TRUE(QFileInfo(documents).isDir());
  EXPECT_EQ(DataDir, documents);
  EXPECT_EQ(QDir(form.SelectedFolder()), QDir(documents));
}

TEST_F(DateilisteFormTest, ANewFolderNeedsAName) {
  // The tree lists the folder in the background; a listing that arrives after the new folder
  // was made would take the selection back to its parent.
  form.show();
  // The tree has folders only while it is shown; the listing arrives later through the loop.
  auto* folders = form.findChild<QFileSystemModel*>();
  ASSERT_NE(folders, nullptr);
  QSignalSpy loaded(folders, &QFileSystemModel::directoryLoaded);
  const auto listed = [&] {
    return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant>& args) {
      return QDir(args.at(0).toString()) == QDir(dir.path());
    });
  };
  for (QDeadlineTimer deadline(10000); !listed() && !deadline.hasExpired();)
    loaded.wait(50);
  ASSERT_TRUE(listed());
  names = {QString(), QStringLiteral(".."), QStringLiteral("a:b"), QStringLiteral("Serie 1")};
  form.Verzeichniserstellen1Click();
  ASSERT_EQ(services.messages.size(), 3u);
  for (const auto& m : services.messages)
    EXPECT_EQ(m.text, "TDateilisteForm.InvalidChars");
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Serie 1"))).isDir());
  EXPECT_EQ(QDir(form.SelectedFolder()), QDir(dir.filePath(QStringLiteral("Serie 1"))));
}

TEST_F(DateilisteFormTest, TheFetchGoesIntoTheSelectedFolderAndClosesTheWindow) {
  form.show();
  form.ListBox1->item(0)->setSelected(true);
  form.RetrieveFilesBtn->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(logic.SavedFiles.size(), 1);
  EXPECT_TRUE(logic.SavedFiles[0].startsWith(dir.path()));
  EXPECT_TRUE(form.ListBox1->isEnabled());
}

}  // namespace
}  // namespace dravik::testing
