#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "platform/prompt_service.h"

namespace dravik::testing {

// A prompt service that answers from a script: each question the code asks takes the next
// scripted answer, which must be of the same kind (and, where given, the box's text must
// contain the expected part). A question with no answer left, or of another kind, fails the
// test; so does a script that is not used up when the service goes away.
class ScriptedPrompts final : public PromptService {
 public:
  ~ScriptedPrompts() override;

  // The next message box answers `result` (which must be one of its buttons).
  ScriptedPrompts& AnswerMessage(int result, const QString& text_contains = {});
  // The next input box answers `value`, or is cancelled.
  ScriptedPrompts& AnswerText(std::optional<QString> value);
  // The next file dialog answers `files` (empty: cancelled).
  ScriptedPrompts& AnswerFiles(const QStringList& files);

  int ShowMessage(const MessagePrompt& prompt) override;
  std::optional<QString> AskText(const InputPrompt& prompt) override;
  QStringList AskFiles(const FilePrompt& prompt) override;

  bool ScriptUsedUp() const { return script_.empty(); }

  // Everything asked, in order of kind.
  std::vector<MessagePrompt> messages;
  std::vector<InputPrompt> inputs;
  std::vector<FilePrompt> file_prompts;

 private:
  enum class Kind { Message, Text, Files };
  struct Answer {
    Kind kind;
    int result = mrNone;
    QString text_contains;
    std::optional<QString> text;
    QStringList files;
  };
  std::optional<Answer> Next(Kind kind, const QString& what);

  std::deque<Answer> script_;
};

}  // namespace dravik::testing
