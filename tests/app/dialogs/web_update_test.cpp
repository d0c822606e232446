/*
 * Tests the control file parser and the WebUpdate flow of check, stage, install and discard
 * against a local HTTPS server. WebUpdateTest gives each test a temporary program folder holding
 * an old "Dravik" and one text file, and points the settings at the server's control path. Publish
 * builds control files whose Size and Sha256 describe the announced body, while the server may be
 * told to send other bytes or another reply. Updater trusts the server's certificate and forces
 * reachability, so only the published data decides each outcome. Failure tests compare Snapshot of
 * the program folder before and after, so a failed step must leave every entry as it was.
 */
#include "app/dialogs/update/web_update.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "app/dialogs/https_test_server.h"
#include "app/dialogs/update/update_control.h"
#include "app/dialogs/update_fixtures.h"

namespace dravik {
namespace {

using testing::ArchiveEntry;
using testing::HttpsTestServer;
using testing::Snapshot;

TEST(UpdateControl, ReadsVersionDateAndFiles) {
  // The two checksums use different letter case, and the test expects both to parse; one Url is
  // relative and the other absolute.
  const QByteArray text =
      "[Update]\nVersion=1.2.0.17\nDate=24/03/2027\nTime=14:30\n"
      "[Program]\nName=Dravik\nUrl=files/Dravik\nSize=12\nSha256=" +
      QByteArray(64, 'a') +
      "\nArchive=0\n[Texts]\nName=texts/all.tar\nUrl=https://cdn.example/t\n"
      "Size=3\nSha256=" +
      QByteArray(64, 'B') + "\nArchive=1\n";
  QString error;
  const auto control =
      ParseUpdateControl(text, QUrl("https://u.example/download/_DravikUpd/Dravik.inf"), error);
  ASSERT_TRUE(control) << error.toStdString();
  EXPECT_EQ(control->version, (ProgramVersion{1, 2, 0, 17}));
  // Date is read day first and combined with Time.
  EXPECT_EQ(control->released, QDateTime(QDate(2027, 3, 24), QTime(14, 30)));
  ASSERT_EQ(control->files.size(), 2u);
  // The relative Url is resolved against the control file's own address, so only its last path
  // segment is replaced.
  EXPECT_EQ(control->files[0].url, QUrl("https://u.example/download/_DravikUpd/files/Dravik"));
  EXPECT_EQ(control->files[0].size, 12);
  EXPECT_FALSE(control->files[0].archive);
  // 64 hex digits "B" give 32 bytes of 0xBB.
  EXPECT_EQ(control->files[1].sha256, QByteArray(32, char(0xBB)));
  EXPECT_TRUE(control->files[1].archive);
}

TEST(UpdateControl, RefusesWhatCouldHarmOrIsIncomplete) {
  // A well-formed 64-digit checksum, so each case fails for its own reason rather than for a bad
  // Sha256.
  const QByteArray sha = "Sha256=" + QByteArray(64, '0') + "\n";
  struct Case {
    const char* what;
    QByteArray text;
  };
  // "named twice" uses x and X, so names are expected to clash regardless of letter case;
  // "absolute name" and "drive name" cover both kinds of root.
  const Case cases[] = {
      {"no update section", "[Other]\nVersion=1.0.0.0\n"},
      {"three numbers", "[Update]\nVersion=1.2.3\n"},
      {"name with ..",
       "[Update]\nVersion=1.0.0.0\n[F]\nName=../x\nUrl=https://a/b\nSize=1\n" + sha},
      {"absolute name",
       "[Update]\nVersion=1.0.0.0\n[F]\nName=/etc/x\nUrl=https://a/b\nSize=1\n" + sha},
      {"drive name", "[Update]\nVersion=1.0.0.0\n[F]\nName=C:\\x\nUrl=https://a/b\nSize=1\n" + sha},
      {"http address", "[Update]\nVersion=1.0.0.0\n[F]\nName=x\nUrl=http://a/b\nSize=1\n" + sha},
      {"no size", "[Update]\nVersion=1.0.0.0\n[F]\nName=x\nUrl=https://a/b\n" + sha},
      {"short checksum",
       "[Update]\nVersion=1.0.0.0\n[F]\nName=x\nUrl=https://a/b\nSize=1\nSha256=ab\n"},
      {"named twice", "[Update]\nVersion=1.0.0.0\n[F]\nName=x\nUrl=https://a/b\nSize=1\n" + sha +
                          "[G]\nName=X\nUrl=https://a/c\nSize=1\n" + sha},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(ParseUpdateControl(c.text, QUrl("https://u.example/x.inf"), error)) << c.what;
    // Every refusal must come with a reason.
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

// The update against a local HTTPS server; the program's folder is a temporary one.
class WebUpdateTest : public ::testing::Test {
 protected:
  // One announced file. `served` replaces the bytes the server sends, `response` replaces the
  // whole reply, and Size and Sha256 always describe `body`.
  struct Published {
    QString name;
    QByteArray body;  // what the control file announces
    bool archive = false;
    std::optional<QByteArray> served;  // what the server sends instead
    std::optional<HttpsTestServer::Response> response;
  };

  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    program_ = dir_.filePath(QStringLiteral("program"));
    Write(QStringLiteral("Dravik"), "old program");
    // Owner-only rights with execute, so the install test can check that the replaced program
    // still has the execute right.
    QFile::setPermissions(program_ + QStringLiteral("/Dravik"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(QStringLiteral("texts/de.txt"), "Hallo");
    settings_.control_url = server_.Url(kUpdateControlPath.toString());
    settings_.program_folder = program_;
    // The log lives outside the program folder, so it never appears in a Snapshot.
    settings_.log_file = dir_.filePath(QStringLiteral("WUPDATE.LOG"));
    // The version test offers versions on both sides of this installed one.
    settings_.installed = {1, 0, 0, 0};
  }

  void Write(const QString& name, const QByteArray& data) {
    const QString path = program_ + u'/' + name;
    // Creates the parent folders, so nested names such as texts/de.txt can be written.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  QByteArray Read(const QString& name) const {
    QFile f(program_ + u'/' + name);
    // A marker that cannot equal real content, so a missing file fails any comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // Serves the control file of `version` with `files`.
  void Publish(const char* version, const std::vector<Published>& files) {
    // CRLF line ends here, LF in the parser tests, so both are expected to be accepted.
    QByteArray control =
        "[Update]\r\nVersion=" + QByteArray(version) + "\r\nDate=01/02/2027\r\nTime=08:15\r\n";
    int n = 0;
    for (const Published& f : files) {
      // Files are numbered from 1 in the given order, and each one gets its own server path.
      const QString path = QStringLiteral("/files/%1").arg(++n);
      control += "[File" + QByteArray::number(n) + "]\r\nName=" + f.name.toUtf8() +
                 "\r\nUrl=" + server_.Url(path).toEncoded() +
                 "\r\nSize=" + QByteArray::number(f.body.size()) +
                 "\r\nSha256=" + testing::Sha256Hex(f.body) +
                 "\r\nArchive=" + (f.archive ? "1" : "0") + "\r\n";
      // A configured response wins; otherwise `served` is sent, falling back to `body`.
      if (f.response) {
        server_.Serve(path, *f.response);
      } else {
        server_.Serve(path, f.served.value_or(f.body));
      }
    }
    server_.Serve(kUpdateControlPath.toString(), control);
  }

  std::unique_ptr<WebUpdate> Updater() {
    auto u = std::make_unique<WebUpdate>(settings_);
    // Without this, the test server's certificate is not trusted, as the plain updater in
    // AFailedCheckSaysWhy shows.
    u->Downloader().AddTrustedCertificates(HttpsTestServer::Certificate());
    // Replaces the real network probe, so the check depends only on the server.
    u->reachable = [] { return true; };
    return u;
  }

  // Check, then stage everything that differs; false and the reason where staging failed.
  bool CheckAndStage(WebUpdate& u, QString& error) {
    // A result other than Newer returns false without setting error.
    if (u.CheckForUpdate(error) != WebUpdate::Check::Newer) return false;
    return u.Stage(u.FilesToUpdate(), error);
  }

  QTemporaryDir dir_;
  HttpsTestServer server_;
  QString program_;
  WebUpdateSettings settings_;
};

TEST_F(WebUpdateTest, ANewerVersionIsFoundAndAnEqualOrOlderOneIsNot) {
  struct Case {
    const char* offered;
    WebUpdate::Check expected;
  };
  for (const Case& c :
       {Case{"1.0.0.1", WebUpdate::Check::Newer}, Case{"1.0.0.0", WebUpdate::Check::UpToDate},
        Case{"0.9.9.9", WebUpdate::Check::UpToDate}, Case{"2.0.0.0", WebUpdate::Check::Newer}}) {
    // An empty file list, so only the version decides.
    Publish(c.offered, {});
    auto u = Updater();
    QString error;
    EXPECT_EQ(u->CheckForUpdate(error), c.expected) << c.offered << error.toStdString();
  }
}

TEST_F(WebUpdateTest, AFailedCheckSaysWhy) {
  server_.Serve(kUpdateControlPath.toString(), HttpsTestServer::Response{404, "gone", {}});
  auto u = Updater();
  QString error;
  EXPECT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Failed);
  EXPECT_FALSE(error.isEmpty());

  // A malformed version must fail with a reason that names the Version key.
  server_.Serve(kUpdateControlPath.toString(), "[Update]\nVersion=x\n");
  EXPECT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Failed);
  EXPECT_TRUE(error.contains(QStringLiteral("Version"))) << error.toStdString();

  // With reachability false, the result is Offline rather than Failed.
  u->reachable = [] { return false; };
  EXPECT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Offline);

  // An untrusted certificate: the same server without the test's trust.
  WebUpdate plain(settings_);
  // `plain` never gets the test certificate, so its connection to the server is expected to fail.
  plain.reachable = [] { return true; };
  Publish("9.0.0.0", {});
  EXPECT_EQ(plain.CheckForUpdate(error), WebUpdate::Check::Failed);

  const quint16 port = server_.Port();
  server_.Stop();
  // Offline is decided before any connection is made, so it holds even with the server gone.
  EXPECT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Offline);  // still no network
  u->reachable = [] { return true; };
  // Reachable but with nothing listening: Failed. The port is only printed to help diagnose a
  // failure.
  EXPECT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Failed) << port;
  QFile log(settings_.log_file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Failed checks are expected to be written to the log file.
  EXPECT_TRUE(log.readAll().contains("check failed"));
}

TEST_F(WebUpdateTest, StagedFilesReplaceTheInstalledOnesAndNothingElseRemains) {
  // As "tar -C dir ." writes it: the folder itself and every name below "./".
  const QByteArray tar = testing::TarArchive({{"./", {}, ArchiveEntry::Folder},
                                              {"./help/", {}, ArchiveEntry::Folder},
                                              {"./help/de.html", "<p>Hilfe</p>"},
                                              {"./help/en.html", "<p>Help</p>"}});
  const QByteArray cab = testing::CabArchive({{"texts\\it.txt", "Ciao"}});
  // "texts/de.txt" matches its installed bytes, so of the four announced files FilesToUpdate is
  // expected to list three, with Dravik first.
  Publish("1.1.0.0", {{"Dravik", "new program"},
                      {"texts/de.txt", "Hallo"},  // installed already
                      {"help.tar", tar, true},
                      {"texts.cab", cab, true}});
  auto u = Updater();
  QString error;
  ASSERT_EQ(u->CheckForUpdate(error), WebUpdate::Check::Newer) << error.toStdString();
  // The archive entries "./" must not create a folder named "."; the final key list shows that
  // they map onto the program folder itself.
  const std::vector<UpdateFile> files = u->FilesToUpdate();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, QStringLiteral("Dravik"));
  const auto before = Snapshot(program_);
  // Staging may only add entries: the loop below checks every key in `before` and ignores new
  // ones.
  ASSERT_TRUE(u->Stage(files, error)) << error.toStdString();
  // Staged, nothing installed yet: only the private staging folder is new.
  auto staged = Snapshot(program_);
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(staged.value(it.key()), *it);
  ASSERT_TRUE(u->Install(error)) << error.toStdString();

  EXPECT_EQ(Read("Dravik"), "new program");
  EXPECT_TRUE(QFileInfo(program_ + "/Dravik").permission(QFile::ExeOwner));
  EXPECT_EQ(Read("help/de.html"), "<p>Hilfe</p>");
  EXPECT_EQ(Read("help/en.html"), "<p>Help</p>");
  // The CAB name "texts\it.txt" is expected to become the nested path texts/it.txt.
  EXPECT_EQ(Read("texts/it.txt"), "Ciao");
  // Neither the archives themselves nor any staging folder remain; archives are only unpacked.
  EXPECT_EQ(Snapshot(program_).keys(),
            (QStringList{"Dravik", "help", "help/de.html", "help/en.html", "texts", "texts/de.txt",
                         "texts/it.txt"}));
}

TEST_F(WebUpdateTest, AFailedDownloadOrArchiveLeavesTheProgramFolderAsItWas) {
  using Response = HttpsTestServer::Response;
  const auto redirect = [this](const QString& to) {
    // A 302 reply whose Location header moves the download to a plain http address.
    return Response{302, {}, "Location: " + to.toUtf8() + "\r\n"};
  };
  struct Case {
    const char* what;
    Published file;
  };
  // Each case breaks one rule. Some serve bytes that differ from the announced body, more or fewer
  // than Size, an error status or a redirect to http. Others serve tar entries that escape the
  // folder or are links or devices, CAB entries that escape, or a file that is no archive.
  const Case cases[] = {
      {"wrong checksum", {"Dravik", "new program", false, QByteArray("new pr0gram")}},
      {"more bytes than Size", {"Dravik", "new program", false, QByteArray("new program!!")}},
      {"fewer bytes than Size", {"Dravik", "new program", false, QByteArray("new")}},
      {"404", {"Dravik", "new program", false, {}, Response{404, "no", {}}}},
      {"redirect to http",
       {"Dravik", "new program", false, {}, redirect("http://127.0.0.1:1/files/1")}},
      {"tar with ../x", {"a.tar", testing::TarArchive({{"../x", "evil"}}), true}},
      {"tar with /abs", {"a.tar", testing::TarArchive({{"/tmp/dravik-abs", "evil"}}), true}},
      {"tar with a link",
       {"a.tar", testing::TarArchive({{"lnk", {}, ArchiveEntry::Symlink, "/etc/passwd"}}), true}},
      {"tar with a hard link",
       {"a.tar", testing::TarArchive({{"a", "x"}, {"b", {}, ArchiveEntry::Hardlink, "a"}}), true}},
      {"tar with a device",
       {"a.tar", testing::TarArchive({{"dev", {}, ArchiveEntry::Device}}), true}},
      {"CAB with ../x", {"a.cab", testing::CabArchive({{"..\\x", "evil"}}), true}},
      {"CAB with /abs", {"a.cab", testing::CabArchive({{"/abs", "evil"}}), true}},
      {"not an archive", {"a.cab", "plain text", true}},
  };
  const auto before = Snapshot(program_);
  for (const Case& c : cases) {
    // A good file first, so that a failure has something staged to drop.
    Publish("2.0.0.0", {{"texts/en.txt", "Hello"}, c.file});
    auto u = Updater();
    QString error;
    EXPECT_FALSE(CheckAndStage(*u, error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(Snapshot(program_), before) << c.what << ": " << error.toStdString();
    // The absolute tar path must not have been written anywhere.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/dravik-abs"))) << c.what;
    // "../x" taken from the program folder (dir_/program) would land at dir_/x.
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("x")))) << c.what;
  }
}

TEST_F(WebUpdateTest, ARenameFailingHalfWayIsRolledBack) {
  Publish("2.0.0.0",
          {{"Dravik", "new program"}, {"texts/de.txt", "Servus"}, {"new/file.txt", "neu"}});
  const auto before = Snapshot(program_);
  // The fail_at-th rename returns false without moving anything. Install must fail for every value
  // up to 5, so the test expects at least five renames for these three files: two replacements and
  // one new file.
  for (int fail_at = 1; fail_at <= 5; ++fail_at) {
    auto u = Updater();
    QString error;
    // A fresh updater stages again each round, because the previous Install was rolled back.
    ASSERT_TRUE(CheckAndStage(*u, error)) << error.toStdString();
    int renames = 0;
    u->Installer().SetRename([&renames, fail_at](const QString& from, const QString& to) {
      // Renames before fail_at really move files, so the rollback has real work to undo.
      return ++renames != fail_at && QFile::rename(from, to);
    });
    EXPECT_FALSE(u->Install(error)) << fail_at;
    // Equality with `before` also means the new "new" folder and its file are gone again.
    EXPECT_EQ(Snapshot(program_), before) << "rename " << fail_at << ": " << error.toStdString();
  }
}

TEST_F(WebUpdateTest, DiscardingAStagedUpdateChangesNothing) {
  Publish("2.0.0.0", {{"Dravik", "new program"}});
  const auto before = Snapshot(program_);
  auto u = Updater();
  QString error;
  ASSERT_TRUE(CheckAndStage(*u, error)) << error.toStdString();
  u->Discard();
  // Discard must leave no staged files or staging folder behind.
  EXPECT_EQ(Snapshot(program_), before);
}

}  // namespace
}  // namespace dravik
