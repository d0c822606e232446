#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/main_window_services.h"  // MsgDlgType, MsgDlgButton, ModalResult

namespace dravik {

class TextCatalog;

// One button of a message box: the ModalResult it returns and its (translated) label.
struct PromptButton {
  int result = mrNone;
  QString text;
};

// A message box, fully described: what the user sees and what each button answers.
struct MessagePrompt {
  MsgDlgType type = MsgDlgType::Information;
  QString caption;
  QString text;
  std::vector<PromptButton> buttons;
  int default_result = mrOk;  // the button Enter presses
  int escape_result = mrOk;   // what closing the box or Escape answers
  // Where the box's top right corner goes (screen coordinates); none: centred on its window.
  std::optional<QPoint> top_right;
};

// A one-line input box.
struct InputPrompt {
  QString caption;
  QString label;
  QString value;  // shown at first
  QString ok_text;
  QString cancel_text;
};

// A file or folder dialog. Filters are Qt's: "SUI files (*.SUI);;All files (*)"; they match
// names in any letter case.
struct FilePrompt {
  enum class Kind { Open, OpenMany, Save, Folder };
  Kind kind = Kind::Open;
  QString caption;
  QString directory;
  QString file_name;  // proposed name (Save) or selected one
  QString filter;
  QString default_suffix;  // appended by Save when the name has none
};

// Every question the program asks the user goes through one of these, so that tests can
// answer from a script instead of a person.
class PromptService {
 public:
  virtual ~PromptService() = default;
  // The result of the button pressed; escape_result when the box was closed otherwise.
  virtual int ShowMessage(const MessagePrompt& prompt) = 0;
  // The text entered; nothing when cancelled.
  virtual std::optional<QString> AskText(const InputPrompt& prompt) = 0;
  // The chosen files (one for Open, Save and Folder); empty when cancelled.
  virtual QStringList AskFiles(const FilePrompt& prompt) = 0;
};

// A message box with caption and buttons in the catalogue's active language. `buttons`
// combines MsgDlgButton values (none counts as OK); they appear as yes, no, OK, cancel, abort,
// retry, ignore, no to all, yes to all. Enter
// presses OK, else yes; closing the box answers cancel, else abort, else no, else OK.
MessagePrompt TranslatedMessage(const TextCatalog& texts, const QString& text, MsgDlgType type,
                                unsigned buttons);
int MessageDlg(PromptService& prompts, const TextCatalog& texts, const QString& text,
               MsgDlgType type, unsigned buttons);

// An input box with translated OK and cancel buttons; true and `value` changed when the user
// confirmed.
bool InputQuery(PromptService& prompts, const TextCatalog& texts, const QString& caption,
                const QString& label, QString& value);

}  // namespace dravik
