/*
 * Tests the layer that routes main-window requests to separately wired pieces. These are message
 * boxes through the prompt service with captions and buttons from the text catalogue, status-bar
 * panels, the balloon box, tool-button enabling and display hooks. The fixture loads the catalogue
 * resources, puts a MainStatusBar and a zero-roll BalloonBox into a shown window, and wires both
 * into the services. Scripted prompts record each message posed and answer with the queued
 * results. Calls made on a services object with nothing wired complete without effect.
 */
#include "platform/gui/gui_main_window_services.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>

#include "platform/gui/balloon_box.h"
#include "platform/gui/status_bar.h"
#include "platform/text_catalog.h"
#include "support/scripted_prompts.h"

namespace dravik {
namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(texts.LoadResources());
    status = new MainStatusBar;
    window.setStatusBar(status);
    balloons = new BalloonBox(&window);
    balloons->SetRollDuration(0);
    window.show();
    services.SetStatusBar(status);
    services.SetBalloons(balloons);
  }

  TextCatalog texts;
  testing::ScriptedPrompts prompts;
  QMainWindow window;
  MainStatusBar* status = nullptr;
  BalloonBox* balloons = nullptr;
  // Declared after texts and prompts so both exist when it is constructed from them.
  GuiMainWindowServices services{texts, prompts};
};

TEST_F(ServicesTest, MessageBoxesAreTranslatedAndAnswerWithTheButton) {
  // Scripted answers are used in order: the first MessageDlg gets mrYes and the second gets
  // mrCancel.
  prompts.AnswerMessage(mrYes).AnswerMessage(mrCancel);
  EXPECT_EQ(services.MessageDlg(QStringLiteral("Beenden?"), MsgDlgType::Confirmation,
                                mbYes | mbNo | mbCancel),
            6);
  // Switching language between the two calls shows that caption and button texts are looked up on
  // each call.
  texts.SetLanguage(kLanguageEnglish);
  EXPECT_EQ(services.MessageDlg(QStringLiteral("Close?"), MsgDlgType::Warning, mbOK | mbCancel),
            mrCancel);
  // buttons[1] of an OK|Cancel box is its Cancel button, so its label shows the English
  // translation.
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Bestätigen"));
  EXPECT_EQ(prompts.messages[0].buttons[0].text, QStringLiteral("&Ja"));
  EXPECT_EQ(prompts.messages[1].caption, QStringLiteral("Warning"));
  EXPECT_EQ(prompts.messages[1].buttons[1].text, QStringLiteral("Cancel"));
}

TEST_F(ServicesTest, StatusPanelsStartWithTheirDesignTexts) {
  // Before any call the panels already hold their design texts in German. ShowStatusDesignTexts
  // rewrites them in the current language after a switch.
  EXPECT_EQ(status->PanelText(1), QStringLiteral("Cursor Position"));
  EXPECT_EQ(status->PanelText(2), QStringLiteral("Nicht verbunden"));
  texts.SetLanguage(kLanguageEnglish);
  services.ShowStatusDesignTexts();
  EXPECT_EQ(status->PanelText(1), QStringLiteral("Cursor position"));
  EXPECT_EQ(status->PanelText(2), QStringLiteral("Not connected"));
}

TEST_F(ServicesTest, TextsComeFromTheCatalogue) {
  // Lowercase "notconnected" finds the same entry as "NotConnected", so lookup ignores case.
  EXPECT_EQ(services.GetTextOrDefault(u"notconnected"), QStringLiteral("Nicht verbunden"));
  EXPECT_EQ(services.WindowText(u"TTransForm", u"NotConnected"), QStringLiteral("Nicht verbunden"));
  texts.SetLanguage(kLanguageItalian);
  EXPECT_EQ(services.GetTextOrDefault(u"NotConnected"), QStringLiteral("Non connesso"));
}

TEST_F(ServicesTest, ConnectionStateNamesInstrumentAndPortWithOneColon) {
  // The port is given as a Windows device path, but the expected texts show only COM3, so the
  // device prefix is removed for display.
  ConnectionState state{true, QStringLiteral("7020C-0815"), QStringLiteral("\\\\.\\COM3")};
  services.SetConnectionSource([&] { return state; });
  const struct {
    int language;
    bool connected;
    const char* text;
  } cases[] = {{kLanguageGerman, true, "Verbunden: 7020C-0815 (COM3)"},
               {kLanguageEnglish, true, "Connected: 7020C-0815 (COM3)"},
               {kLanguageItalian, true, "Connesso: 7020C-0815 (COM3)"},
               {kLanguageGerman, false, "Nicht verbunden (COM3)"},
               {kLanguageEnglish, false, "Not connected (COM3)"}};
  // Connected reads "label: instrument (port)". Disconnected drops the instrument and the colon
  // and keeps the port in parentheses.
  for (const auto& c : cases) {
    texts.SetLanguage(c.language);
    state.connected = c.connected;
    services.DispConnectState();
    EXPECT_EQ(status->PanelText(2).toStdString(), c.text);
  }
}

TEST_F(ServicesTest, ConnectedTextWithoutColonGetsOne) {
  TextCatalog plain;
  // This table's Connected text has no colon, so DispConnectState must add one. A Unix port path
  // is shown unchanged.
  ASSERT_TRUE(plain.AddTable(u"[TMainForm]\nConnected\tVerbunden\nNotConnected\tgetrennt\n",
                             QStringLiteral("plain")));
  GuiMainWindowServices other(plain, prompts, status);
  other.SetConnectionSource([] {
    return ConnectionState{true, QStringLiteral("42"), QStringLiteral("/dev/ttyUSB0")};
  });
  other.DispConnectState();
  EXPECT_EQ(status->PanelText(2), QStringLiteral("Verbunden: 42 (/dev/ttyUSB0)"));
  // Without a connection source the state is shown as disconnected, with no port in parentheses.
  GuiMainWindowServices unwired(plain, prompts, status);
  unwired.DispConnectState();
  EXPECT_EQ(status->PanelText(2), QStringLiteral("getrennt"));
}

TEST_F(ServicesTest, SaveAndPrintOnlyWithAMeasurementExportAlways) {
  QAction save, print, export_action;
  export_action.setEnabled(false);
  bool loaded = false;
  services.SetToolButtons(&save, &print, &export_action);
  // Save and Print follow whether data is loaded. Export is enabled either way, even though it
  // starts disabled here.
  services.SetDataAssignedSource([&] { return loaded; });
  services.KorrektButtons();
  EXPECT_FALSE(save.isEnabled());
  EXPECT_FALSE(print.isEnabled());
  EXPECT_TRUE(export_action.isEnabled());
  loaded = true;
  services.KorrektButtons();
  EXPECT_TRUE(save.isEnabled());
  EXPECT_TRUE(print.isEnabled());
  EXPECT_TRUE(export_action.isEnabled());

  // A button whose command has no handler yet stays off.
  print.setProperty("handled", false);
  // A "handled" property set to false keeps an action disabled even with data loaded. Save has no
  // such property and stays enabled.
  export_action.setProperty("handled", false);
  services.KorrektButtons();
  EXPECT_TRUE(save.isEnabled());
  EXPECT_FALSE(print.isEnabled());
  EXPECT_FALSE(export_action.isEnabled());
}

TEST_F(ServicesTest, StatusBalloonsAndDisplaysReachTheirPieces) {
  services.SetStatusText(0, QStringLiteral("Datei gespeichert"));
  services.SetStatusText(1, QStringLiteral("U = 1 V"));
  EXPECT_EQ(status->PanelText(0), QStringLiteral("Datei gespeichert"));
  EXPECT_EQ(status->PanelText(1), QStringLiteral("U = 1 V"));

  services.NewSmartMessage(QStringLiteral("2 Messdateien wurden exportiert."));
  EXPECT_EQ(balloons->CurrentText(), QStringLiteral("2 Messdateien wurden exportiert."));

  QString remark, file;
  int set_display = 0, clear_nenn = 0;
  // The hooks are given in order: remark text, file labels, SetDisplay, then
  // ClearNennDatenDisplay.
  services.SetDisplayHooks({[&](const QString& t) { remark = t; },
                            [&](const QString& f) { file = f; }, [&] { ++set_display; },
                            [&] { ++clear_nenn; }});
  services.SetRemarkText(QStringLiteral("Anlage Nord"));
  services.SetFileLabels(QStringLiteral("/data/a.SUI"));
  services.SetDisplay();
  services.ClearNennDatenDisplay();
  EXPECT_EQ(remark, QStringLiteral("Anlage Nord"));
  EXPECT_EQ(file, QStringLiteral("/data/a.SUI"));
  EXPECT_EQ(set_display, 1);
  EXPECT_EQ(clear_nenn, 1);
}

TEST_F(ServicesTest, UnwiredPiecesAreSkipped) {
  GuiMainWindowServices bare(texts, prompts);
  bare.SetStatusText(0, QStringLiteral("x"));
  bare.NewSmartMessage(QStringLiteral("x"));
  bare.KorrektButtons();
  bare.SetDisplay();
  bare.ClearNennDatenDisplay();
  bare.SetRemarkText(QStringLiteral("x"));
  bare.SetFileLabels(QStringLiteral("x"));
  bare.DispConnectState();
  // Passing means none of these calls failed without a status bar, balloons, buttons, hooks or
  // connection source.
  SUCCEED();
}

}  // namespace
}  // namespace dravik
