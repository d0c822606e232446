#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/main_window_services.h"

namespace dravik::testing {

// Main-window services that record what the code under test showed. Texts come back as their
// ids (other windows' as "Window.Id"), so expectations read "FileStr" + ... ; a box with only
// an OK button answers OK, any other answers from a script and fails the test when none is left.
class FakeServices : public MainWindowServices {
 public:
  struct Message {
    QString text;
    MsgDlgType type;
    unsigned buttons;
  };

  QString WindowText(QStringView window, QStringView id) const override;
  int MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) override;
  void NewSmartMessage(const QString& msg) override { balloons.push_back(msg); }
  void SetStatusText(int panel, const QString& text) override;
  void SetRemarkText(const QString& text) override { remark = text; }
  void SetFileLabels(const QString& file_name) override { file_label = file_name; }
  void KorrektButtons() override { ++korrekt_buttons_calls; }
  void SetDisplay() override { ++set_display_calls; }
  void ClearNennDatenDisplay() override { ++clear_nenn_calls; }
  void DispConnectState() override { ++disp_connect_state_calls; }

  // Queue the answers of the next message boxes.
  void AnswerNext(int modal_result) { answers.push_back(modal_result); }

  std::vector<Message> messages;
  QStringList balloons;
  QStringList status_history[3];  // every text each panel showed, in order
  QString status[3];              // what each panel shows now
  QString remark;
  QString file_label;
  int korrekt_buttons_calls = 0;
  int set_display_calls = 0;
  int clear_nenn_calls = 0;
  int disp_connect_state_calls = 0;
  std::deque<int> answers;
};

}  // namespace dravik::testing
