#pragma once

#include "platform/main_window_services.h"

namespace dravik {

// Services of a measurement state that a list window reads files into: texts and the reader's
// message boxes reach the user through the main window, while the main window's displays
// (status line, remark, labels, grid) stay with the measurement it shows.
class FileReaderServices final : public OffScreenServices {
 public:
  explicit FileReaderServices(MainWindowServices& main) : main_(main) {}
  QString WindowText(QStringView window, QStringView id) const override {
    return main_.WindowText(window, id);
  }
  int MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) override {
    return main_.MessageDlg(text, type, buttons);
  }

 private:
  MainWindowServices& main_;
};

}  // namespace dravik
