/*
 * Builds the shared pieces of the small screens and runs their ten-line scrolling list. The free
 * functions create kit buttons, labels, background and picture images on a form, and take button
 * faces from the main window's containers by name, so faces appear only once fmMain exists.
 * TScreenList keeps its entries in Places[0..Count) and shows Places[Top + line] on each line. Its
 * scroll handlers only move Top and then call onScroll; the labels change only through Show.
 * Create must run before Show or any scroll, since both use the labels and buttons it makes.
 */
#include "screens/ScreenList.h"

#include <algorithm>

#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/Form.h"
#include "platform/core/StdCtrls.h"
#include "qolib/graphics/QoTDib.h"
#include "qolib/graphics/Qograph_rap.h"
#include "screens/Main.h"
#include "screens/ScreenParts.h"

namespace vdmq {

namespace {

// One body serves both button classes. Each state gets its own face colour, and highlights and
// shadows are cleared with clNone.
template <class B>
B* MakeKitButton(TForm* owner, const std::string& name, int left, int top, int w, int h, const std::string& caption,
                 const char* faces, int cell) {
  auto* b = new B(owner);
  b->Name = name;
  b->SetParent(owner);
  b->SetBounds(left, top, w, h);
  b->SetCaption(caption);
  b->SetFont(ScreenFont(12, false, clAqua));
  TCHBtnCaptionColor& cc = b->CaptionColor();
  cc.SetEnabled(true);
  cc.SetClDisabledFace(clGray);
  cc.SetClDisabledHighlight(clNone);
  cc.SetClDisabledShadow(clNone);
  cc.SetClDownFace(clBlue);
  cc.SetClDownHighlight(clNone);
  cc.SetClDownShadow(clNone);
  cc.SetClUpFace(clAqua);
  cc.SetClUpHighlight(clNone);
  cc.SetClUpShadow(clNone);
  // Without a container of that name, the button keeps the given bounds and shows its caption with
  // no glyph. With one, AutoSize lets the cell's faces decide the size instead of w and h.
  if (TCHBmpContainer* container = MainFaces(faces)) {
    b->Glyph().SetBmpContainer(container);
    b->Glyph().SetSrcIndex(cell);
    b->SetNumGlyphs(3);
    b->SetAutoSize(true);
  }
  return b;
}

}  // namespace

void SetUpScreenForm(TForm* form, const std::string& name, const std::string& caption, int width, int height) {
  form->Name = name;
  form->SetBorderStyle(bsSingle);
  form->SetBorderIcons(0);
  form->Position = poScreenCenter;
  form->SetColor(clBlack);
  form->SetCaption(caption);
  form->SetClientSize(width, height);
}

TCHBmpContainer* MainFaces(const std::string& name) {
  // No main window means no containers, so buttons made then show captions only.
  if (fmMain == nullptr) return nullptr;
  return dynamic_cast<TCHBmpContainer*>(fmMain->FindComponent(name));
}

TCHBcBitBtn* MakeScreenButton(TForm* owner, const std::string& name, int left, int top, int w, int h,
                              const std::string& caption, const char* faces, int cell) {
  return MakeKitButton<TCHBcBitBtn>(owner, name, left, top, w, h, caption, faces, cell);
}

TCHBcSpeedButton* MakeScreenSpeedButton(TForm* owner, const std::string& name, int left, int top, int w, int h,
                                        const std::string& caption, const char* faces, int cell) {
  return MakeKitButton<TCHBcSpeedButton>(owner, name, left, top, w, h, caption, faces, cell);
}

TLabel* MakeScreenLabel(TForm* owner, const std::string& name, int left, int top, const std::string& caption,
                        TColor color) {
  auto* l = new TLabel(owner);
  l->Name = name;
  l->SetParent(owner);
  l->Transparent = true;
  l->SetFont(ScreenFont(12, false, color));
  l->SetBounds(left, top, 0, 12);
  l->SetCaption(caption);
  return l;
}

TLabel* MakeScreenRightLabel(TForm* owner, const std::string& name, int left, int top, int width, TColor color) {
  // The label is made empty, then widened to the given width at the height MakeScreenLabel gave
  // it. Right alignment makes any text end at left + width.
  TLabel* l = MakeScreenLabel(owner, name, left, top, "", color);
  l->Alignment = taRightJustify;
  l->SetBounds(left, top, width, l->Height());
  return l;
}

TImage* MakeScreenBackground(TForm* owner, TQoTrueDib& surface, int width, int height) {
  auto* image = new TImage(owner);
  image->Name = "imgBG";
  image->SetParent(owner);
  image->SetBounds(0, 0, width, height);
  BindSurface(surface, *image);
  return image;
}

void DrawScreenBackground(TQoTrueDib& surface, int kind) {
  DrawBmpPackById(&surface, 0, 0, kind, 0);
  surface.Change();
}

TImage* MakeScreenPicture(TForm* owner, TPanel** panel, const std::string& panelName, const std::string& imageName,
                          TQoTrueDib& surface, int left, int top, int w, int h) {
  auto* p = new TPanel(owner);
  p->Name = panelName;
  p->SetParent(owner);
  p->BevelOuter = bvNone;
  p->SetColor(clBlack);
  p->SetBounds(left, top, w, h);
  *panel = p;
  auto* image = new TImage(owner);
  image->Name = imageName;
  image->SetParent(p);
  image->SetBounds(0, 0, w, h);
  BindSurface(surface, *image);
  return image;
}

void MakeColumnButtons(TForm* owner, int top, const TScreenColumn* columns, int count, TCHBcBitBtn** buttons,
                       const std::function<void(TComponent*)>& onClick) {
  for (int i = 0; i < count; ++i) {
    const TScreenColumn& c = columns[i];
    // Buttons are numbered 1..count by Tag so that one shared onClick can tell the columns apart.
    // All of them are 20 high and use cell 0.
    buttons[i] = MakeScreenButton(owner, c.name, c.left, top, c.width, 20, Utf8ToSjis(c.caption), c.faces);
    buttons[i]->Tag = i + 1;
    buttons[i]->OnClick = onClick;
  }
}

void SetLabelColor(TLabel* label, TColor color) {
  // A null label is ignored, and an unchanged colour does not set the font again.
  if (label == nullptr || label->Font().Color == color) return;
  TFont font = label->Font();
  font.Color = color;
  label->SetFont(font);
}

void TScreenList::Create(TForm* form, int left, int top, int pitch, int scrollLeft, const int scrollTops[4],
                         std::function<void()> onScroll, const char* lineName, int firstTag) {
  onScroll_ = std::move(onScroll);
  firstTag_ = firstTag;
  for (int i = 0; i < kLines; ++i) {
    // AutoSize is off so each line keeps its width from left to scrollLeft whatever its caption.
    // The Tag i + firstTag lets EntryOfSender recover the line by subtracting firstTag_.
    TLabel* l = MakeScreenLabel(form, lineName + std::to_string(i), left, top + pitch * i, "");
    l->SetAutoSize(false);
    l->SetBounds(left, top + pitch * i, scrollLeft - left, pitch);
    l->Tag = i + firstTag;
    lbList[i] = l;
  }
  static const char* const kNames[4] = {"btnPageUp", "btnUp", "btnDown", "btnPageDown"};
  static const char* const kArrows[4] = {"▲", "△", "▽", "▼"};
  TCHBcBitBtn** buttons[4] = {&btnPageUp, &btnUp, &btnDown, &btnPageDown};
  for (int i = 0; i < 4; ++i)
    *buttons[i] =
        MakeScreenButton(form, kNames[i], scrollLeft, scrollTops[i], 28, 28, Utf8ToSjis(kArrows[i]), "bc28_28", i);
  // The handlers capture this, so the list must live as long as the form's buttons can be clicked.
  btnPageUp->OnClick = [this](TComponent* s) { btnPageUpClick(s); };
  btnUp->OnClick = [this](TComponent* s) { btnUpClick(s); };
  btnDown->OnClick = [this](TComponent* s) { btnDownClick(s); };
  btnPageDown->OnClick = [this](TComponent* s) { btnPageDownClick(s); };
}

void TScreenList::Clear() {
  // Only the places are emptied; the capacity fixed at construction stays.
  std::fill(Places.begin(), Places.end(), -1);
  Count = 0;
  Top = 0;
}

bool TScreenList::Append(int entry) {
  if (Count >= static_cast<int>(Places.size())) return false;
  Places[static_cast<size_t>(Count++)] = entry;
  return true;
}

int TScreenList::EntryAtLine(int line) const {
  const int at = Top + line;
  if (line < 0 || line >= kLines || at < 0 || at >= Count) return -1;
  return Places[static_cast<size_t>(at)];
}

int TScreenList::EntryOfSender(const TComponent* sender) const {
  return sender != nullptr ? EntryAtLine(static_cast<int>(sender->Tag) - firstTag_) : -1;
}

void TScreenList::Sort(const std::function<bool(int, int)>& less) {
  // Only the first Count places are sorted; the -1 places stay behind them, and Top is not reset.
  std::sort(Places.begin(), Places.begin() + Count, less);
}

void TScreenList::SortByKey(const std::function<int(int, int)>& compareKey, bool descending) {
  Sort([&compareKey, descending](int a, int b) {
    int order = compareKey(a, b);
    // Breaking ties by entry keeps the order strict and total. Because descending flips the tie as
    // well, the whole order is reversed: equal keys on 3 and 7 give -4, so 3 comes first ascending
    // and 7 first descending.
    if (order == 0) order = a - b;
    return descending ? order > 0 : order < 0;
  });
}

void TScreenList::Show(const std::function<std::string(int)>& text, const std::function<TColor(int)>& color) {
  for (int i = 0; i < kLines; ++i) {
    const int entry = EntryAtLine(i);
    // A line past the end loses its text but keeps its last colour.
    if (entry < 0) {
      lbList[i]->SetCaption("");
      continue;
    }
    lbList[i]->SetCaption(text(entry));
    SetLabelColor(lbList[i], color(entry));
  }
  UpdateScrollButtons();
}

void TScreenList::UpdateScrollButtons() {
  btnPageUp->SetEnabled(Top >= 1);
  btnUp->SetEnabled(Top >= 1);
  // With Count 12, Down stays enabled at Top 0 and 1; at Top 2 the last entry is already on the
  // last line.
  btnDown->SetEnabled(Top < Count - kLines);
  btnPageDown->SetEnabled(Top < Count - kLines);
}

void TScreenList::btnPageUpClick(TComponent*) {
  // onScroll runs even when Top did not move.
  Top = std::max(0, Top - kLines);
  if (onScroll_) onScroll_();
}

void TScreenList::btnUpClick(TComponent*) {
  if (Top > 0) --Top;
  if (onScroll_) onScroll_();
}

void TScreenList::btnDownClick(TComponent*) {
  if (Top + kLines < Count) ++Top;
  if (onScroll_) onScroll_();
}

void TScreenList::btnPageDownClick(TComponent*) {
  // With Count 25, Top goes from 0 to 10 (20 ≤ 25), then to 15 (30 > 25, so 25 − 10). With Count 8
  // it stays at 0.
  Top = Top + 2 * kLines <= Count ? Top + kLines : std::max(0, Count - kLines);
  if (onScroll_) onScroll_();
}

}  // namespace vdmq
