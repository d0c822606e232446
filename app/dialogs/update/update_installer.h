#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace dravik {

// A file ready in the staging folder and where it goes, relative to the program's folder.
struct StagedFile {
  QString staged_path;
  QString name;
};

// Puts staged files in place by renaming, so that each one is replaced whole or not at all:
// an installed file first moves aside, then the new one takes its name. When any step fails,
// the steps done are undone in reverse order (also folders created), and the program's folder
// is as before. The old files are removed only once every file is in place.
class UpdateInstaller {
 public:
  using Rename = std::function<bool(const QString& from, const QString& to)>;

  explicit UpdateInstaller(QString program_folder);

  // The file system's rename; tests make it fail.
  void SetRename(Rename rename) { rename_ = std::move(rename); }

  // True when every file is in place; false with the reason, everything undone.
  bool Install(const std::vector<StagedFile>& files, QString& error);

 private:
  struct Step {
    enum Kind { MovedAside, PutInPlace, MadeFolder } kind;
    QString from;
    QString to;
  };
  void Undo(std::vector<Step>& steps);
  bool MakeFolders(const QString& folder, std::vector<Step>& steps);

  QString folder_;
  Rename rename_;
};

}  // namespace dravik
