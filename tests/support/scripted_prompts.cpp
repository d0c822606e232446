/*
 * Answers prompts from a queue of scripted answers: each Answer call appends one, and each
 * ShowMessage, AskText or AskFiles records the prompt and takes the front answer through Next.
 * Next fails the test on an empty queue or a kind mismatch; the destructor fails it once for each
 * answer left unused.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace dravik::testing {

namespace {
const char* KindName(int kind) {
  static const char* const names[] = {"message box", "input box", "file dialog"};
  // The index is the value of Kind: Message, Text and Files, in that order.
  return names[kind];
}
}  // namespace

ScriptedPrompts::~ScriptedPrompts() {
  for (const Answer& answer : script_) {
    ADD_FAILURE() << "a scripted " << KindName(static_cast<int>(answer.kind))
                  << " answer was never asked for";
  }
}

ScriptedPrompts& ScriptedPrompts::AnswerMessage(int result, const QString& text_contains) {
  script_.push_back({Kind::Message, result, text_contains, std::nullopt, {}});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerText(std::optional<QString> value) {
  script_.push_back({Kind::Text, mrNone, {}, std::move(value), {}});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerFiles(const QStringList& files) {
  script_.push_back({Kind::Files, mrNone, {}, std::nullopt, files});
  return *this;
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::Next(Kind kind, const QString& what) {
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(static_cast<int>(kind)) << ": "
                  << what.toStdString();
    return std::nullopt;
  }
  // A mismatched answer stays at the front, so a later prompt of its kind can still take it.
  if (script_.front().kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(static_cast<int>(script_.front().kind)) << ", got a "
                  << KindName(static_cast<int>(kind)) << ": " << what.toStdString();
    return std::nullopt;
  }
  Answer answer = script_.front();
  script_.pop_front();
  return answer;
}

int ScriptedPrompts::ShowMessage(const MessagePrompt& prompt) {
  messages.push_back(prompt);
  const auto answer = Next(Kind::Message, prompt.caption + QStringLiteral(": ") + prompt.text);
  // With no usable answer the box returns its escape result, as if dismissed.
  if (!answer) return prompt.escape_result;
  // An empty text_contains skips the text check; a failed check still returns the scripted answer.
  if (!answer->text_contains.isEmpty() && !prompt.text.contains(answer->text_contains)) {
    ADD_FAILURE() << "message box \"" << prompt.text.toStdString() << "\" lacks \""
                  << answer->text_contains.toStdString() << "\"";
  }
  bool offered = false;
  // The answer must equal one of the box's button results; otherwise the escape result is
  // returned.
  for (const PromptButton& button : prompt.buttons)
    offered = offered || button.result == answer->result;
  if (!offered) {
    ADD_FAILURE() << "message box \"" << prompt.text.toStdString() << "\" has no button "
                  << answer->result;
    return prompt.escape_result;
  }
  return answer->result;
}

std::optional<QString> ScriptedPrompts::AskText(const InputPrompt& prompt) {
  inputs.push_back(prompt);
  const auto answer = Next(Kind::Text, prompt.caption + QStringLiteral(": ") + prompt.label);
  return answer ? answer->text : std::nullopt;
}

QStringList ScriptedPrompts::AskFiles(const FilePrompt& prompt) {
  file_prompts.push_back(prompt);
  const auto answer = Next(Kind::Files, prompt.caption);
  return answer ? answer->files : QStringList();
}

}  // namespace dravik::testing
