// The setup program's questions are read whole on its own window: the uninstall question names the
// folder that goes, and a long folder wraps inside the message box rather than running off it.
#include <gtest/gtest.h>

#include <algorithm>

#include "SetupSupport.h"
#include "platform/base/Sjis.h"
#include "platform/core/MessageDialog.h"
#include "platform/headless/TestKit.h"
#include "setup/SetupForm.h"

namespace vdmq::setup::test {
namespace {

// What a message box shows: its lines as drawn at its size, and whether it and its text lie on
// the screen.
struct TQuestion {
  std::string text;
  std::vector<std::string> lines;
  bool onScreen = false;
};

TQuestion ReadQuestion(const TSize screen) {
  TQuestion q;
  auto* box = dynamic_cast<TMessageForm*>(TopModal());
  if (box == nullptr) return q;
  const TMessageText& label = *box->Text();
  q.text = label.Caption();
  q.lines = label.Lines();
  const TRect screenRect{0, 0, screen.cx, screen.cy};
  const TPoint at = label.ClientToScreen({0, 0});
  const TRect text = Bounds(at.X, at.Y, label.Width(), label.Height());
  const TPoint client = box->ClientToScreen({0, 0});
  const TRect clientRect = Bounds(client.X, client.Y, box->ClientWidth(), box->ClientHeight());
  q.onScreen = Intersect(box->BoundsRect(), screenRect) == box->BoundsRect() && Intersect(text, clientRect) == text &&
               label.Height() >= label.LineHeight() * int(q.lines.size());
  return q;
}

TEST(SetupQuestion, TheUninstallQuestionShowsAWholeLongFolder) {
  // "InstallPath" of 150 characters; the game folder below it.
  std::string installPath = "C:\\games\\";
  for (int i = 0; installPath.size() < 150; ++i) installPath += "library" + std::to_string(i) + "\\";
  installPath.resize(148);
  installPath += "x\\";
  ASSERT_EQ(installPath.size(), 150u);
  const std::string folder = installPath + "vdm_q_t";
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "the game is there" : "only the registry");
    TSetupSandbox sb;
    if (present) sb.Write(folder + "\\vdm_q_t.exe", "the game", 0755);
    sb.SetValue("InstallPath", installPath);
    const vdmq::test::TListing before = sb.Listing();
    TSetupRun run;
    run.screen = {486, 345};  // the setup window is the whole screen
    TQuestion question;
    run.Click("btnUnInst").Then([&] { question = ReadQuestion(run.screen); }).Answer("Cancel").Click("Button1");
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(sb.Listing(), before);

    ASSERT_FALSE(question.lines.empty());
    EXPECT_TRUE(question.onScreen);
    std::string shown;
    for (const std::string& line : question.lines) shown += line;
    std::string asked = question.text;
    std::erase(asked, '\n');
    EXPECT_EQ(shown, asked);
    EXPECT_NE(shown.find(folder + SJS("フォルダー以下")), std::string::npos) << SjisToUtf8(shown);
    EXPECT_TRUE(std::none_of(question.lines.begin(), question.lines.end(),
                             [](const std::string& l) { return l.ends_with("..."); }));
  }
}

}  // namespace
}  // namespace vdmq::setup::test
