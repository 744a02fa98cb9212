/*
 * Shows one country's fleet in a modal screen: its commander with five profile lines, three ship
 * slots with name and durability, and the picture of the selected slot's ship. The constructor
 * lays out the controls and wires the handlers. ShowFleetForm sets Country, Fleet and Slot before
 * showing the form. Every change ends in Refresh, which redraws the commander and calls ShowSlot
 * for each slot; ShowSlot sets the ship buttons and the picture only for Slot. The ship buttons
 * trade records between the slot and a dock picked on the dock form, and the commander buttons
 * assign, release or show the commander after a confirmation box.
 */
#include "screens/F_fleet.h"

#include <cstring>

#include "campaign/Cmd.h"
#include "campaign/Country.h"
#include "campaign/Dock.h"
#include "campaign/FileKinds.h"
#include "campaign/Fleet.h"
#include "campaign/GameHost.h"
#include "campaign/Qvmap.h"
#include "campaign/Ship.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/StdCtrls.h"
#include "qolib/graphics/Qograph_rap.h"
#include "screens/F_build.h"
#include "screens/F_cm_sel.h"
#include "screens/F_dock.h"
#include "screens/ScreenList.h"
#include "screens/f_cmd_if.h"

namespace vdmq {

namespace {

// Tops of the five commander profile labels at x 332, each 14 pixels below the one before.
constexpr int kProfileTops[5] = {26, 40, 54, 68, 82};
// The durability lines stand right-aligned in a column twelve cells wide from their place: the
// line at its longest ends clear of the ship picture and the buttons beside it.
constexpr int kCountWidth = 72;
// Guard for ShowFleetForm: while it is non-null a second call returns at once. It is handed to
// TOpenScreen.
TfmFleet* openFleet = nullptr;

// Compares the whole record byte by byte; the commissioning and returning code uses it to check
// that a copy really landed in its new place.
bool SameShip(const TShipData& a, const TShipData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True when the dock holds exactly this ship, finished.
bool DockHolds(int planet, int dock, const TShipData& ship) {
  const TShipData* held = GetDockShipPtr(planet, dock);
  // The null test comes before SameShip, so an empty dock pointer is never dereferenced.
  return GetDockState(planet, dock) == kDockStateFinished && held != nullptr && SameShip(*held, ship);
}

}  // namespace

// The background surface is only sized here; FormShow draws it each time the form is shown.
TfmFleet::TfmFleet(TComponent* owner) : TCHF_Form(owner) {
  SetUpScreenForm(this, "fmFleet", SJS("艦隊メニュー"), 518, 440);
  imgBG = MakeScreenBackground(this, QoBG, 518, 440);

  lbCoName = MakeScreenLabel(this, "lbCoName", 36, 32, "");
  lbFlName = MakeScreenLabel(this, "lbFlName", 176, 32, "");
  Label1 = MakeScreenLabel(this, "Label1", 44, 52, SJS("司令官"));
  lbCmdName = MakeScreenLabel(this, "lbCmdName", 88, 52, "");
  btnCmdChg = MakeScreenButton(this, "btnCmdChg", 60, 72, 86, 28, SJS("交代"), "bcBtn86_28", 0);
  btnCmdFree = MakeScreenButton(this, "btnCmdFree", 146, 72, 86, 28, SJS("解任"), "bcBtn86_28", 1);
  btnCmdInfo = MakeScreenButton(this, "btnCmdInfo", 232, 72, 86, 28, SJS("詳細"), "bcBtn86_28", 2);
  // The profile labels are named lbProfile6 to lbProfile10, though they sit in lbProfile[0..4].
  for (int i = 0; i < 5; ++i)
    lbProfile[i] = MakeScreenLabel(this, "lbProfile" + std::to_string(6 + i), 332, kProfileTops[i], "");

  static const char* const kSlotCaptions[kSlots] = {"第１部隊", "第２部隊", "第３部隊"};
  for (int s = 0; s < kSlots; ++s) {
    const std::string n = std::to_string(s);
    // Each slot button is 48 pixels below the one before, starting at y 116; the captions are
    // UTF-8 and converted to CP932 here.
    TCHBcSpeedButton* b = MakeScreenSpeedButton(this, "spbtnFo" + n, 52, 116 + 48 * s, 160, 48,
                                                Utf8ToSjis(kSlotCaptions[s]), "bc_sb160_48_2", s);
    b->SetNumGlyphs(4);
    b->AdjustSize();
    // All three slot buttons share group index 1.
    b->SetGroupIndex(1);
    // Tags 1 to 3: spbtnFo0Click subtracts one to get the slot, so slot 0 is Tag 1.
    b->Tag = 1 + s;
    b->OnClick = [this](TComponent* c) { spbtnFo0Click(c); };
    spbtnFo[s] = b;
    lbFoShipName[s] = MakeScreenLabel(this, "lbFo" + n + "ShipName", 48, 276 + 40 * s, "");
    // Name labels take Tags 4 to 6 and count labels Tags 7 to 9, following on from the button Tags
    // 1 to 3.
    lbFoShipName[s]->Tag = 4 + s;
    lbFoShipCnt[s] = MakeScreenRightLabel(this, "lbFo" + n + "ShipCnt", 150, 296 + 40 * s, kCountWidth);
    lbFoShipCnt[s]->Tag = 7 + s;
  }
  // ShowSlot draws the selected ship into QoShip, the 256 x 160 surface behind this picture.
  imgShip = MakeScreenPicture(this, &plShip, "plShip", "imgShip", QoShip, 240, 168, 256, 160);

  btnSetShip = MakeScreenButton(this, "btnSetShip", 232, 336, 86, 28, SJS("就役"), "bc86_28_2");
  btnDelShip = MakeScreenButton(this, "btnDelShip", 318, 336, 86, 28, SJS("退役"), "bc86_28_2");
  btnInfoShip = MakeScreenButton(this, "btnInfoShip", 404, 336, 86, 28, SJS("詳細"), "bc86_28_2");
  btnMove = MakeScreenButton(this, "btnMove", 340, 407, 86, 28, SJS("移動"), "bc86_28_2");
  btnClose = MakeScreenButton(this, "btnClose", 426, 407, 86, 28, SJS("閉じる"), "bc86_28_2");

  btnCmdChg->OnClick = [this](TComponent* c) { btnCmdChgClick(c); };
  btnCmdFree->OnClick = [this](TComponent* c) { btnCmdFreeClick(c); };
  btnCmdInfo->OnClick = [this](TComponent* c) { btnCmdInfoClick(c); };
  btnSetShip->OnClick = [this](TComponent* c) { btnSetShipClick(c); };
  btnDelShip->OnClick = [this](TComponent* c) { btnDelShipClick(c); };
  btnInfoShip->OnClick = [this](TComponent* c) { btnInfoShipClick(c); };
  btnMove->OnClick = [this](TComponent* c) { btnMoveClick(c); };
  btnClose->OnClick = [this](TComponent* c) { btnCloseClick(c); };
  OnShow = [this](TComponent* c) { FormShow(c); };
}

TfmFleet::~TfmFleet() {
  BeginDestroy();
  DestroyComponents();
}

// A fleet can be changed when it sits at a planet (GetFleetPlanet not -1) or its status is 0, and
// only for the player's country. For example, a fleet away from any planet with status 1 gives
// false, and the commission, return, change and release buttons are greyed.
bool TfmFleet::Reorganisable() const {
  return (GetFleetPlanet(Country, Fleet) != -1 || GetFleetStatus(Country, Fleet) == 0) && IsPlayerCountry(Country);
}

void TfmFleet::ShowCommander(int cmd) {
  // Without a commander, Change stays enabled even when Reorganisable is false, so an empty post
  // can always be filled.
  if (cmd == -1) {
    lbCmdName->SetCaption(SJS("未登録"));
    for (TLabel* l : lbProfile) l->SetCaption("");
    btnCmdChg->SetEnabled(true);
    btnCmdFree->SetEnabled(false);
    btnCmdInfo->SetEnabled(false);
    return;
  }
  lbCmdName->SetCaption(GetCmdName(cmd));
  // CmdValueLines yields exactly five strings, one per profile label.
  const std::array<std::string, 5> lines = CmdValueLines(cmd);
  for (int i = 0; i < 5; ++i) lbProfile[i]->SetCaption(lines[static_cast<size_t>(i)]);
  const bool reorganisable = Reorganisable();
  btnCmdChg->SetEnabled(reorganisable);
  btnCmdFree->SetEnabled(reorganisable);
  btnCmdInfo->SetEnabled(true);
}

// The labels are set for every slot, but the code after the Slot test touches the buttons and the
// picture only for the selected slot.
void TfmFleet::ShowSlot(int slot) {
  const TShipData* ship = GetFleetShipPtr(Country, Fleet, slot);
  const bool valid = IsFleetShipValid(Country, Fleet, slot);
  if (valid) {
    lbFoShipName[slot]->SetCaption(NameOrEmpty(GetShipName(ship)));
    // %4d pads to four places: 120 of 1500 shows as " 120/1500" after the prefix.
    lbFoShipCnt[slot]->SetCaption(Format(SJS("耐久力 %4d/%4d").c_str(), GetShipHp(ship), GetShipMaxHp(ship)));
  } else {
    lbFoShipName[slot]->SetCaption(SJS("未配備"));
    lbFoShipCnt[slot]->SetCaption(SJS("耐久力 ----/----"));
  }
  if (slot != Slot) return;
  const bool reorganisable = Reorganisable();
  btnSetShip->SetEnabled(reorganisable);
  // Commissioning stays enabled for an empty slot, where it fills the slot, and for a full one,
  // where it swaps. Returning needs a ship in the slot.
  btnDelShip->SetEnabled(valid && reorganisable);
  btnInfoShip->SetEnabled(valid);
  if (!valid) {
    DrawBmpPackById(&QoShip, 0, 0, kFileKindFleetNoShip, 0);
  } else if (const int cg = GetShipCg(ship); cg != -1) {
    DrawBmpPackById(&QoShip, 0, 0, kFileKindShipPicture, cg);
  }
  // Change runs on every path, including when nothing was drawn.
  QoShip.Change();
}

void TfmFleet::Refresh() {
  // The commander is looked up once and serves both ShowCommander and the Move test.
  const int cmd = SearchCmdByFleet(Country, Fleet);
  ShowCommander(cmd);
  lbCoName->SetCaption(GetCountryName(Country));
  lbFlName->SetCaption(NameOrEmpty(GetFleetName(Country, Fleet)));
  // Move needs the fleet on the map, a commander, and either movement left or debug switch 3, and
  // only for the player's country.
  btnMove->SetEnabled(IsFleetOnMap(Country, Fleet) && cmd != -1 &&
                      (GetFleetCanMove(Country, Fleet) || GameHost().GetDebugSw(3)) && IsPlayerCountry(Country));
  for (int s = 0; s < kSlots; ++s) ShowSlot(s);
}

void TfmFleet::FormShow(TComponent*) {
  DrawScreenBackground(QoBG, kFileKindFleetBackground);
  Refresh();
}

void TfmFleet::spbtnFo0Click(TComponent* sender) {
  // A null sender or a Tag outside 1..kSlots leaves Slot unchanged.
  if (sender == nullptr || sender->Tag < 1 || sender->Tag > kSlots) return;
  Slot = static_cast<int>(sender->Tag) - 1;
  Refresh();
}

// Commissioning moves a finished ship from a dock into the slot; a ship already in the slot trades
// places with it. Both records are copied first, and a record leaves its place only once its new
// place holds it, so a ship is never lost or doubled.
void TfmFleet::btnSetShipClick(TComponent*) {
  int planet = -1, dock = -1;
  // Mode 0 here and mode 1 in btnDelShipClick; planet and dock stay -1 when the dock form returns
  // no choice.
  ShowDockForm(GetPlayerCountry(), 0, &planet, &dock);
  if (planet < 0 || dock < 0) return;
  // The dock record is copied by value before any write, because the swap branch overwrites the
  // dock with the outgoing ship.
  const TShipData incoming = *GetDockShipPtr(planet, dock);
  if (!IsFleetShipValid(Country, Fleet, Slot)) {
    SetFleetShip(Country, Fleet, Slot, &incoming);
    const TShipData* now = GetFleetShipPtr(Country, Fleet, Slot);
    // The dock is cleared only after the slot is read back and matches the incoming copy byte for
    // byte.
    if (now != nullptr && SameShip(*now, incoming)) ClearDock(planet, dock);
  } else {
    const TShipData outgoing = *GetFleetShipPtr(Country, Fleet, Slot);
    PutDockShip(planet, dock, &outgoing);
    // The slot takes the incoming ship only once the dock is confirmed finished and holding the
    // outgoing copy.
    if (DockHolds(planet, dock, outgoing)) {
      SetFleetShip(Country, Fleet, Slot, &incoming);
      const TShipData* now = GetFleetShipPtr(Country, Fleet, Slot);
      // If the slot did not take the incoming ship, that ship goes back into the dock.
      if (now == nullptr || !SameShip(*now, incoming)) PutDockShip(planet, dock, &incoming);
    }
  }
  GameHost().DrawMap();
  Refresh();
}

// Returning a ship clears the slot only once the dock holds it.
void TfmFleet::btnDelShipClick(TComponent*) {
  int planet = -1, dock = -1;
  ShowDockForm(GetPlayerCountry(), 1, &planet, &dock);
  // Nothing is done when no dock was chosen or the slot is already empty.
  if (planet < 0 || dock < 0 || !IsFleetShipValid(Country, Fleet, Slot)) return;
  const TShipData outgoing = *GetFleetShipPtr(Country, Fleet, Slot);
  PutDockShip(planet, dock, &outgoing);
  if (DockHolds(planet, dock, outgoing)) RemoveFleetShip(Country, Fleet, Slot);
  Refresh();
  GameHost().DrawMap();
}

void TfmFleet::btnInfoShipClick(TComponent*) {
  TShipData shown{};
  // The chosen record is written into a local that is discarded, so this call only displays the
  // ship.
  ShowBuildForm(0, GetFleetShipPtr(Country, Fleet, Slot), -1, &shown, -1);
}

void TfmFleet::btnCmdChgClick(TComponent*) {
  const int cmd = ShowCmdSel(0, Country, -1);
  // A negative value from the selection form means nothing was chosen.
  if (cmd < 0) return;
  const int led = GetCmdUnderFleet(cmd);
  // sendsHome only chooses the question text. It is true when this fleet has no commander and the
  // chosen one already leads a fleet that is on the map of the commander's country. After OK the
  // assignment runs the same way in both cases.
  const bool sendsHome = SearchCmdByFleet(Country, Fleet) == -1 && led != -1 && IsFleetOnMap(GetCmdBelong(cmd), led);
  const std::string question =
      sendsHome ? SJS("指揮官に任命されている司令官です。<BR>指揮下の艦隊は帰還しますが<BR>よろしいですか？")
                : SJS("艦隊指揮官に任命します。<BR>よろしいですか？");
  // SysMes returns 1 only for OK; any other answer leaves the fleet unchanged.
  if (GameHost().SysMes(question, SJS("確認"), 1) != 1) return;
  SetCmdUnderFleet(cmd, Fleet);
  Refresh();
  GameHost().DrawMap();
}

void TfmFleet::btnCmdFreeClick(TComponent*) {
  // The wording depends on whether the fleet is away from a planet (GetFleetPlanet is -1) or at
  // one.
  const std::string question = GetFleetPlanet(Country, Fleet) == -1
                                   ? SJS("司令官を解任します。<BR>よろしいですか？")
                                   : SJS("司令官を解任し、艦隊を帰還させます。<BR>よろしいですか？");
  if (GameHost().SysMes(question, SJS("確認"), 1) != 1) return;
  const int cmd = SearchCmdByFleet(Country, Fleet);
  // The commander is looked up after the question; if there is none by then, nothing is released.
  if (cmd == -1) return;
  ReleaseCmdFromFleet(cmd);
  Refresh();
  GameHost().DrawMap();
}

void TfmFleet::btnCmdInfoClick(TComponent*) {
  const int cmd = SearchCmdByFleet(Country, Fleet);
  if (cmd != -1) ShowCmdInfo(cmd);
}

void TfmFleet::btnMoveClick(TComponent*) {
  // The form closes with mrOk even when there is no map to start the move on.
  if (QvMap != nullptr) QvMap->StartFleetMove(Country, Fleet);
  ModalResult = mrOk;
}

void TfmFleet::btnCloseClick(TComponent*) { ModalResult = mrCancel; }

void ShowFleetForm(int country, int fleet) {
  if (openFleet != nullptr) return;
  TOpenScreen<TfmFleet> screen(openFleet);
  screen->Country = country;
  screen->Fleet = fleet;
  screen->Slot = 0;
  // The first slot button is pressed down to match Slot 0, since the buttons do not set Slot until
  // clicked.
  screen->spbtnFo[0]->SetDown(true);
  screen->ShowModal();
}

}  // namespace vdmq
