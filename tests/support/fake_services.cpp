/*
 * Records what the code under test showed: window texts come back as their ids, message boxes take
 * queued answers, and each status panel keeps its current text and its history.
 */
#include "support/fake_services.h"

#include <gtest/gtest.h>

namespace dravik::testing {

QString FakeServices::WindowText(QStringView window, QStringView id) const {
  if (window == kMainWindowTexts) return id.toString();
  return window.toString() + QLatin1Char('.') + id.toString();
}

int FakeServices::MessageDlg(const QString& text, MsgDlgType type, unsigned buttons) {
  messages.push_back({text, type, buttons});
  // With answers queued, even an OK-only box takes the front one.
  if (buttons == mbOK && answers.empty()) return mrOk;  // a notice needs no scripted answer
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    return mrCancel;
  }
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeServices::SetStatusText(int panel, const QString& text) {
  if (panel < 0 || panel > 2) {
    ADD_FAILURE() << "no status panel " << panel;
    return;
  }
  status[panel] = text;
  status_history[panel].push_back(text);
}

}  // namespace dravik::testing
