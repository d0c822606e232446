#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs/options_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravik {

class PromptService;
class TextCatalog;

// What the options dialog edits.
struct OptionsValues {
  QString port;  // device path
  QString data_dir;
  int language = 1;
  float temperature_offset = 0;
  QString logo;
  QString company;
};

// What the options dialog needs from its caller.
struct OptionsDialogContext {
  const TextCatalog* texts = nullptr;
  PromptService* prompts = nullptr;
  PortLister list_ports;
  PortProbe port_exists;
  // Searches the given ports for an instrument; the device path of the one found.
  std::function<std::optional<QString>(const QList<SerialPortEntry>&)> search;
  QString default_logo;     // what "Reset" puts in
  QString default_company;  // likewise
};

// The options dialog: instrument port (with availability marks and a search), working
// folder, language, temperature offset, report company and logo. It only edits its copy of
// the values; the caller takes Values() and applies them.
class TOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  TOptionsDlg(OptionsDialogContext context, const OptionsValues& current,
              QWidget* parent = nullptr);

  // After OK the values entered; otherwise those handed in, the port without "\\.\".
  const OptionsValues& Values() const { return values_; }
  const std::vector<PortListEntry>& PortList() const { return ports_; }

  void OKBtnClick();
  void sBitBtn1Click();  // search for the instrument
  void BitBtn1Click();   // choose the logo
  void BitBtn2Click();   // reset logo and company
  void ChooseFolder();
  // Shows `file` as the logo; a missing or unreadable picture leaves the preview empty.
  void ShowLogo(const QString& file);

  QComboBox* ComboBox1 = nullptr;  // ports
  QPushButton* sBitBtn1 = nullptr;
  QLineEdit* DirectoryEdit1 = nullptr;
  QToolButton* DirectoryButton = nullptr;
  QComboBox* ComboBox2 = nullptr;  // languages
  QLineEdit* TempDiffEdit = nullptr;
  QLineEdit* Edit1 = nullptr;  // company
  QPushButton* BitBtn2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // logo file
  QPushButton* BitBtn1 = nullptr;
  QLabel* Image1 = nullptr;  // logo preview
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void BuildUi();
  void RetranslateUi();
  void FillPorts();
  QString Text(const char16_t* id) const;

  OptionsDialogContext context_;
  OptionsValues values_;
  std::vector<PortListEntry> ports_;
  std::vector<QLabel*> labels_;
};

}  // namespace dravik
