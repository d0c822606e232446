#pragma once

#include <QDialog>
#include <optional>

#include "measurement/port_search.h"

class QListWidget;
class QProgressBar;
class QPushButton;

namespace dravik {

// The port search window: runs one search when it is first shown and lists, line by line,
// where an instrument answered. Closing it during the search stops after the port being
// tried; the window closes once the search has returned.
class TFindKYVOForm : public QDialog {
  Q_OBJECT

 public:
  TFindKYVOForm(PortSearch& search, QList<SerialPortEntry> ports,
                const MainWindowServices& services, QWidget* parent = nullptr);
  ~TFindKYVOForm() override;

  // The device path of the last port that answered; none before or without a hit.
  const std::optional<QString>& Found() const { return found_; }
  bool Searched() const { return searched_; }

  // Runs the search (once; later calls do nothing).
  void FormActivate();
  void sBitBtn1Click();  // Close

  QListWidget* HTMListBox1 = nullptr;
  QProgressBar* Animate1 = nullptr;
  QPushButton* sBitBtn1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void changeEvent(QEvent* event) override;

 private:
  void AddLine(const SearchLine& line);
  void RetranslateUi();

  PortSearch& search_;
  QList<SerialPortEntry> ports_;
  const MainWindowServices& services_;
  std::optional<QString> found_;
  bool searched_ = false;
  bool close_requested_ = false;
};

}  // namespace dravik
