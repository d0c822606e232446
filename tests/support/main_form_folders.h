#pragma once

#include <QDir>
#include <QString>

#include "app/main_window/main_form.h"

namespace dravik::testing {

// A main window kept off the user's files: settings, shared data, documents and the module
// database in folders below `root`, questions answered by `prompts`, and the window left
// open when closed. The documents folder exists, as it does for most users.
inline void UseFoldersBelow(MainFormOptions& options, const QString& root, PromptService& prompts,
                            const QString& default_port = QStringLiteral("/dev/ttyTEST0")) {
  const QDir dir(root);
  options.locations.config_dir = dir.filePath(QStringLiteral("config"));
  options.locations.common_data_dir = dir.filePath(QStringLiteral("data"));
  options.locations.documents_dir = dir.filePath(QStringLiteral("docs"));
  options.locations.home_dir = root;
  QDir().mkpath(options.locations.documents_dir);
  options.locations.default_port = [default_port] { return default_port; };
  options.database_folder = dir.filePath(QStringLiteral("db"));
  options.prompts = &prompts;
  options.quit_on_close = false;
}

}  // namespace dravik::testing
