#pragma once
// The platform message box: a layer form (dialog border, "\n" lines, optional stop icon, OK or
// OK and Cancel or Yes and No) shown modally, so timers keep running while it is up. A line wider
// than the widest box the screen holds wraps, and the box grows in height for it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Form.h"
#include "platform/core/StdCtrls.h"

namespace vdmq {

// Pixel width of a piece of text in some font.
using TTextMeasure = std::function<int(std::string_view)>;
// The measure of text drawn in the font.
TTextMeasure MeasureIn(const TFont& font);

// The lines a text shows at most width pixels wide (code page 932). "\n" ends a line and "\r" is
// dropped. A wider line wraps after the last "/" or "\" that keeps it within width when that break
// leaves the line at least two thirds full (a path breaks between its folders), else after the
// last letter that fits; never inside a double-byte letter (whose trail byte may be 0x5C), and every
// line holds at least one letter. The letters of the lines joined are those of the text.
std::vector<std::string> WrapText(std::string_view text, int width, const TTextMeasure& measure);

// Keeps at most maxLines lines (at least one); when lines had to go, the last one kept ends with
// "..." within width, so a cut text never looks whole.
void ElideLines(std::vector<std::string>& lines, size_t maxLines, int width, const TTextMeasure& measure);

// The box's text: its caption is the whole message; it paints the message wrapped at its width.
class TMessageText : public TLabel {
 public:
  explicit TMessageText(TComponent* owner);
  const char* ClassName() const override { return "TMessageText"; }
  // The lines shown at the label's size.
  std::vector<std::string> Lines() const;
  int LineHeight() const;
  TTextMeasure Measure() const;

 protected:
  void Paint(TCanvas& c) override;
};

class TMessageForm : public TForm {
 public:
  TMessageForm(TComponent* owner, std::string_view text, std::string_view caption, unsigned flags);
  const char* ClassName() const override { return "TMessageForm"; }
  // The answer (IDOK ...) for a modal result.
  int Answer(int modalResult) const;
  TButton* Button(int index) const { return index >= 0 && index < buttonCount_ ? buttons_[index] : nullptr; }
  int ButtonCount() const { return buttonCount_; }
  bool HasStopIcon() const { return icon_ == MB_ICONSTOP; }
  TMessageText* Text() const { return text_; }

 protected:
  void Paint(TCanvas& c) override;

 private:
  unsigned flags_;
  unsigned icon_;
  TMessageText* text_ = nullptr;
  TButton* buttons_[2] = {nullptr, nullptr};
  int buttonCount_ = 0;
};

// Shows the box and answers IDOK / IDCANCEL / IDYES / IDNO.
int ShowMessageDialog(std::string_view text, std::string_view caption, unsigned flags);

}  // namespace vdmq
