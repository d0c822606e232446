/*
 * Tests FileTypeRegistration against an XDG layout inside a temporary folder. The fixture points
 * the user and system data and config folders into that folder. It also replaces the MIME lookup
 * with a lambda that returns type_of_sui_, so each test decides which type the system claims for
 * the extension. Tests place mimeapps.list and desktop entries with Write, call RegisterFileType
 * or GetAssociatedProgram, and check the bytes written with Read or by comparing Files snapshots.
 * One test runs the system tools desktop-file-validate and gio over the same folders through
 * RunWithFolders. Another swaps run_tool so that each step fails, and requires every file to be
 * put back.
 */
#include "app/main_window/file_type_registration.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

namespace dravik {
namespace {

class FileTypeRegistrationTest : public ::testing::Test {
 protected:
  // All four folders are names under dir_, so nothing outside the temporary folder is read or
  // written. mime_type_of captures this and reads type_of_sui_ on each call. That field starts
  // empty, so the extension has no type until a test sets one.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    registration_.folders.data_home = Path("home/data");
    registration_.folders.config_home = Path("home/config");
    registration_.folders.data_dirs = {Path("system/data")};
    registration_.folders.config_dirs = {Path("system/config")};
    registration_.mime_type_of = [this](const QString&) { return type_of_sui_; };
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& content) {
    // Missing parent folders are created first, so a file can be placed at any depth. An ASSERT
    // failing here ends only this helper, not the calling test.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(name)).path()));
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  // Every file below the temporary folder with its bytes.
  std::map<QString, QByteArray> Files() const {
    std::map<QString, QByteArray> files;
    // QDir::Hidden makes dot-files count too. Keys are full paths, so two snapshots are equal only
    // if the same files exist with the same bytes. Folders are not listed, so an empty folder left
    // behind has to be checked on its own.
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return files;
  }
  // Runs a desktop tool of the system with the XDG folders of the test.
  QString RunWithFolders(const QString& program, const QStringList& arguments, int* code) {
    QProcess p;
    // Starts from the whole system environment, so the tool still finds its programs, and
    // overrides only the four XDG variables. The directory lists are joined with ':' as XDG
    // expects.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), registration_.folders.data_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), registration_.folders.config_home);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), registration_.folders.data_dirs.join(u':'));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), registration_.folders.config_dirs.join(u':'));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(30000);
    *code = p.exitCode();
    // Output and error output are joined so that a failed run shows the tool's own message in the
    // test report.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }

  QTemporaryDir dir_;
  QString type_of_sui_;
  FileTypeRegistration registration_;
};

TEST(ExecLine, TheProgramIsQuotedAndEscapedForADesktopEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/dravik/bin/dravik", R"("/opt/dravik/bin/dravik" %f)"},
      {"/home/a b/dravik", R"("/home/a b/dravik" %f)"},
      {R"(/x/"q"$`\%/d)", R"("/x/\\"q\\"\\$\\`\\\\%%/d" %f)"},
  };
  for (const auto& [program, line] : cases)
    EXPECT_EQ(FileTypeRegistration::ExecLine(QString::fromUtf8(program)), QString::fromUtf8(line));
}

TEST_F(FileTypeRegistrationTest, WithoutAnyTypeOurOwnTypeIsRegisteredAndTheDesktopReadsIt) {
  // With type_of_sui_ still empty the extension has no type, so no program is associated.
  EXPECT_EQ(registration_.GetAssociatedProgram(QStringLiteral("SUI")), QString());
  // The expected bytes further down show the new default inserted as the first line of [Default
  // Applications]. Every other line and section is kept byte for byte.
  Write(QStringLiteral("home/config/mimeapps.list"),
        "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\n"
        "image/png=viewer.desktop;\n");
  // The desktop lists only programs that exist.
  const QString program = Path(QStringLiteral("bin dir/dravik"));
  // The program path has a space in its folder name, so the quoting of the Exec line is checked
  // end to end.
  Write(QStringLiteral("bin dir/dravik"), "#!/bin/sh\n");
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
  ASSERT_TRUE(registration_.RegisterFileType(QStringLiteral("SUI"), program));

  EXPECT_EQ(Read(QStringLiteral("home/config/mimeapps.list")),
            "[Default Applications]\napplication/x-dravik-sui=dravik.desktop;\n"
            "text/plain=editor.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n");
  // No type exists yet, so registration writes its own package. The glob is the lower-cased
  // extension.
  EXPECT_TRUE(Read(QStringLiteral("home/data/mime/packages/dravik-sui.xml"))
                  .contains("<glob pattern=\"*.sui\"/>"));
  const QByteArray entry = Read(QStringLiteral("home/data/applications/dravik.desktop"));
  EXPECT_TRUE(entry.contains("Exec=\"" + program.toUtf8() + "\" %f\n"));
  EXPECT_TRUE(entry.contains("MimeType=application/x-dravik-sui;\n"));

  int code = -1;
  // run_tool is not replaced here, so the real tools ran. desktop-file-validate must accept the
  // entry, and gio must list dravik.desktop as a handler of the new type.
  const QString validation = RunWithFolders(QStringLiteral("desktop-file-validate"),
                                            {Path("home/data/applications/dravik.desktop")}, &code);
  EXPECT_EQ(code, 0) << validation.toStdString();
  const QString gio =
      RunWithFolders(QStringLiteral("gio"), {"mime", "application/x-dravik-sui"}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gio.contains(QStringLiteral("dravik.desktop"))) << gio.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("home/data/mime/mime.cache")));

  // GetAssociatedProgram asks mime_type_of for the type. The lookup now reports the registered
  // type, as the system would after the cache update, and the program is found again through
  // mimeapps.list and the Exec line.
  type_of_sui_ = QStringLiteral("application/x-dravik-sui");
  EXPECT_EQ(registration_.GetAssociatedProgram(QStringLiteral("SUI")), program);
}

// The system default lists missing.desktop before other.desktop. The lookup passes over the entry
// that has no desktop file and takes the program from the quoted Exec line of the next one,
// without %f.
TEST_F(FileTypeRegistrationTest, AnotherProgramsDefaultIsReadFromItsDesktopEntry) {
  type_of_sui_ = QStringLiteral("application/x-kyvo");
  Write(QStringLiteral("system/data/applications/other.desktop"),
        "[Desktop Entry]\nType=Application\nName=Other\nExec=\"/opt/other/bin/viewer\" %f\n");
  Write(QStringLiteral("system/config/mimeapps.list"),
        "[Default Applications]\napplication/x-kyvo=missing.desktop;other.desktop;\n");
  EXPECT_EQ(registration_.GetAssociatedProgram(QStringLiteral("SUI")),
            QStringLiteral("/opt/other/bin/viewer"));

  // The user's own default comes first; an existing type gets no package of ours.
  ASSERT_TRUE(registration_.RegisterFileType(QStringLiteral("SUI"), QStringLiteral("/d/dravik")));
  EXPECT_EQ(Read(QStringLiteral("home/data/mime/packages/dravik-sui.xml")), "<none>");
  EXPECT_TRUE(Read(QStringLiteral("home/data/applications/dravik.desktop"))
                  .contains("MimeType=application/x-kyvo;\n"));
  EXPECT_EQ(registration_.GetAssociatedProgram(QStringLiteral("SUI")), QStringLiteral("/d/dravik"));
}

// The fake tool writes a new mime.cache whenever it succeeds. So when the second tool fails, the
// restore must also undo what the first tool wrote, not only the registration's own files. The
// packages folder it created must be gone as well.
TEST_F(FileTypeRegistrationTest, AnyFailurePutsBackEveryFileAsItWas) {
  Write(QStringLiteral("home/config/mimeapps.list"), "[Default Applications]\nx/y=z.desktop;\n");
  Write(QStringLiteral("home/data/applications/dravik.desktop"), "[Desktop Entry]\nold\n");
  Write(QStringLiteral("home/data/mime/mime.cache"), "old cache");
  const std::map<QString, QByteArray> before = Files();

  for (const char* failing : {"update-mime-database", "update-desktop-database"}) {
    SCOPED_TRACE(failing);
    registration_.run_tool = [failing, this](const QString& program, const QStringList& args) {
      if (program == QString::fromLatin1(failing)) return false;
      Write(QStringLiteral("home/data/mime/mime.cache"), "new cache");  // a tool's own output
      return true;
    };
    EXPECT_FALSE(registration_.RegisterFileType(QStringLiteral("SUI"), QStringLiteral("/d/x")));
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(QFileInfo::exists(Path("home/data/mime/packages")));
  }

  // A folder where the user's mimeapps.list belongs cannot be written.
  ASSERT_TRUE(QFile::remove(Path("home/config/mimeapps.list")));
  // A folder at the path of the user's mimeapps.list makes that write fail. The new snapshot
  // differs from the first only by the removed list file, because folders are not listed.
  ASSERT_TRUE(QDir().mkpath(Path("home/config/mimeapps.list")));
  const std::map<QString, QByteArray> with_folder = Files();
  // Every tool succeeds here, so the failure can come only from writing the list.
  registration_.run_tool = [](const QString&, const QStringList&) { return true; };
  EXPECT_FALSE(registration_.RegisterFileType(QStringLiteral("SUI"), QStringLiteral("/d/x")));
  EXPECT_EQ(Files(), with_folder);
}

}  // namespace
}  // namespace dravik
