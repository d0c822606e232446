#include "platform/gui/folder_tree.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace dravik {

QFileSystemModel* NewFolderModel(QObject* owner, QDir::Filters extra) {
  auto* folders = new QFileSystemModel(owner);
  folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | extra);
  folders->setRootPath(QDir::rootPath());
  return folders;
}

QTreeView* NewFolderTree(QFileSystemModel* folders, QWidget* parent) {
  auto* tree = new QTreeView(parent);
  tree->setModel(folders);
  for (int column = 1; column < folders->columnCount(); ++column)
    tree->hideColumn(column);
  tree->setHeaderHidden(true);
  return tree;
}

FolderPanel NewFolderPanel(QWidget* parent, QObject* model_owner) {
  FolderPanel panel;
  panel.widget = new QWidget(parent);
  auto* layout = new QVBoxLayout(panel.widget);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* head = new QHBoxLayout;
  panel.caption = new QLabel(panel.widget);
  panel.refresh = new QPushButton(panel.widget);
  head->addWidget(panel.caption, 1);
  head->addWidget(panel.refresh);
  layout->addLayout(head);
  panel.folders = NewFolderModel(model_owner);
  panel.tree = NewFolderTree(panel.folders, panel.widget);
  layout->addWidget(panel.tree, 1);
  return panel;
}

}  // namespace dravik
