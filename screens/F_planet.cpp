/*
 * Shows one planet in a modal screen: its name (marked when it is its owner's capital), owner,
 * income, hokyuu and five satellite slots. The constructor lays out the controls and draws the
 * background once through FormCreate. ShowPlanetWindow sets Planet, Country and Slot before
 * showing. Each action ends in Refresh, which rewrites every slot line and enables the buttons by
 * who owns the planet and whether the selected slot is filled. Deploying buys a satellite designed
 * on the build form from the player's funds, and destroying one asks first.
 */
#include "screens/F_planet.h"

#include <cstdint>

#include "campaign/Country.h"
#include "campaign/FileKinds.h"
#include "campaign/GameHost.h"
#include "campaign/Planet.h"
#include "campaign/Ship.h"
#include "formkit/Chbcbtn.h"
#include "platform/base/Sjis.h"
#include "platform/core/Application.h"
#include "platform/core/StdCtrls.h"
#include "screens/F_build.h"
#include "screens/ScreenList.h"
#include "screens/f_cmd_if.h"

namespace vdmq {

namespace {

// Each slot's name top; the matching durability line in kCntTops sits 20 pixels lower.
constexpr int kNameTops[TfmPlanet::kSlots] = {108, 156, 200, 248, 296};
constexpr int kCntTops[TfmPlanet::kSlots] = {128, 176, 220, 268, 312};
// The durability lines stand right-aligned in a column twelve cells wide from their place: the
// line at its longest ends inside the slot panel, clear of the form's edge.
constexpr int kCountWidth = 72;
// Guard for ShowPlanetWindow: while it is non-null a second call returns at once. It is handed to
// TOpenScreen.
TfmPlanet* openPlanet = nullptr;

}  // namespace

TfmPlanet::TfmPlanet(TComponent* owner) : TCHF_Form(owner) {
  SetUpScreenForm(this, "fmPlanet", SJS("拠点メニュー"), 600, 420);
  imgBG = MakeScreenBackground(this, QoBG, 600, 420);

  lbPlaName = MakeScreenLabel(this, "lbPlaName", 24, 12, "");
  lbCoName = MakeScreenLabel(this, "lbCoName", 24, 32, "");
  lbFund = MakeScreenLabel(this, "lbFund", 212, 32, "");
  lbHokyuu = MakeScreenLabel(this, "lbHokyuu", 212, 48, "");
  btnInfo = MakeScreenButton(this, "btnInfo", 108, 48, 86, 28, SJS("詳細"), "bc86_28_2");
  static const char* const kSlotCaptions[kSlots] = {"第１衛星", "第２衛星", "第３衛星", "第４衛星", "第５衛星"};
  for (int s = 0; s < kSlots; ++s) {
    const std::string n = std::to_string(s);
    TCHBcSpeedButton* b = MakeScreenSpeedButton(this, "spbtnSt" + n, 240, 96 + 48 * s, 160, 48,
                                                Utf8ToSjis(kSlotCaptions[s]), "bc_sb160_48_2", s);
    b->SetNumGlyphs(4);
    b->AdjustSize();
    b->SetGroupIndex(1);
    // Tags 1 to 5: spbtnSt0Click subtracts one to get the slot.
    b->Tag = 1 + s;
    b->OnClick = [this](TComponent* c) { spbtnSt0Click(c); };
    spbtnSt[s] = b;
    lbStShipName[s] = MakeScreenLabel(this, "lbSt" + n + "ShipName", 408, kNameTops[s], "");
    lbStShipName[s]->Tag = 6 + s;
    lbStShipCnt[s] = MakeScreenRightLabel(this, "lbSt" + n + "ShipCnt", 508, kCntTops[s], kCountWidth);
    // Name labels take Tags 6 to 10 and count labels Tags 11 to 15, after the button Tags.
    lbStShipCnt[s]->Tag = 11 + s;
  }
  btnSetShip = MakeScreenButton(this, "btnSetShip", 308, 340, 86, 28, SJS("配備"), "bc86_28_2");
  btnDelShip = MakeScreenButton(this, "btnDelShip", 394, 340, 86, 28, SJS("破棄"), "bc86_28_2");
  btnInfoShip = MakeScreenButton(this, "btnInfoShip", 480, 340, 86, 28, SJS("詳細"), "bc86_28_2");
  btnClose = MakeScreenButton(this, "btnClose", 480, 384, 86, 28, SJS("閉じる"), "bc86_28_2");

  btnInfo->OnClick = [this](TComponent* c) { btnInfoClick(c); };
  btnSetShip->OnClick = [this](TComponent* c) { btnSetShipClick(c); };
  btnDelShip->OnClick = [this](TComponent* c) { btnDelShipClick(c); };
  btnInfoShip->OnClick = [this](TComponent* c) { btnInfoShipClick(c); };
  btnClose->OnClick = [this](TComponent* c) { btnCloseClick(c); };
  OnShow = [this](TComponent* c) { FormShow(c); };
  // Unlike the fleet screen, the background is drawn once at construction rather than on every
  // show.
  FormCreate(this);
}

TfmPlanet::~TfmPlanet() {
  BeginDestroy();
  DestroyComponents();
}

void TfmPlanet::Refresh() {
  const int owner = GetPlanetBelong(Planet);
  const char* name = NameOrEmpty(GetPlanetName(Planet));
  // An unowned planet (owner -1) is never a capital.
  const bool capital = owner != -1 && GetCountryCapital(owner) == Planet;
  lbPlaName->SetCaption(Format(capital ? SJS("本拠地 %s").c_str() : SJS("拠点 %s").c_str(), name));
  lbCoName->SetCaption(Format(SJS("所属 %s").c_str(), GetCountryName(owner)));
  lbFund->SetCaption(Format(SJS("収入資金 %d").c_str(), GetPlanetIncome(Planet)));
  lbHokyuu->SetCaption(Format(SJS("補給能力 %d").c_str(), GetPlanetHokyuu(Planet)));
  for (int s = 0; s < kSlots; ++s) {
    if (IsPlanetSateValid(Planet, s)) {
      const TShipData* sate = GetPlanetSatePtr(Planet, s);
      lbStShipName[s]->SetCaption(NameOrEmpty(GetShipName(sate)));
      lbStShipCnt[s]->SetCaption(Format(SJS("耐久力 %4d/%4d").c_str(), GetShipHp(sate), GetShipMaxHp(sate)));
    } else {
      lbStShipName[s]->SetCaption(SJS("未配備"));
      lbStShipCnt[s]->SetCaption(SJS("耐久力 ----/----"));
    }
  }
  const bool held = IsPlanetSateValid(Planet, Slot);
  const bool own = owner == Country;
  // Deploy is enabled only on an own planet with an empty slot, and Destroy only on an own planet
  // with a filled slot. Details needs just a filled slot, so on another country's planet only
  // Details can be enabled.
  btnSetShip->SetEnabled(own && !held);
  btnDelShip->SetEnabled(own && held);
  btnInfoShip->SetEnabled(held);
}

void TfmPlanet::FormCreate(TComponent*) { DrawScreenBackground(QoBG, kFileKindPlanetBackground); }

void TfmPlanet::FormShow(TComponent*) { Refresh(); }

void TfmPlanet::spbtnSt0Click(TComponent* sender) {
  if (sender == nullptr || sender->Tag < 1 || sender->Tag > kSlots) return;
  Slot = static_cast<int>(sender->Tag) - 1;
  Refresh();
}

void TfmPlanet::btnSetShipClick(TComponent*) {
  TShipData sate{};
  ClearShip(&sate);
  // One cleared record serves as both input and output; if the build form leaves it invalid,
  // nothing is charged or placed.
  ShowBuildForm(2, &sate, -1, &sate, -1);
  if (!IsShipValid(&sate)) return;
  const int player = GetPlayerCountry();
  const int price = GetShipPrice(&sate);
  // A price equal to the fund is allowed; only a price above it is refused.
  if (price > GetCountryFund(player)) {
    App().MessageBox(SJS("購入資金がたりません。"), SJS("確認"), MB_OK);
    return;
  }
  // The price is widened to 64 bits before negation, so even INT_MIN negates without overflow.
  AddCountryFund(player, -std::int64_t{price});
  SetPlanetSate(Planet, Slot, &sate);
  Refresh();
}

void TfmPlanet::btnDelShipClick(TComponent*) {
  if (GameHost().SysMes(SJS("防御衛星を破棄します。<BR>よろしいですか？"), SJS("確認"), 1) != 1) return;
  // Runs only after the confirmation returns 1.
  RemovePlanetSate(Planet, Slot);
  Refresh();
}

void TfmPlanet::btnInfoShipClick(TComponent*) {
  TShipData shown{};
  // The output record is a local that is discarded, so this only displays the satellite.
  ShowBuildForm(0, GetPlanetSatePtr(Planet, Slot), -1, &shown, -1);
}

void TfmPlanet::btnInfoClick(TComponent*) { ShowCountryInfo(GetPlanetBelong(Planet)); }

void TfmPlanet::btnCloseClick(TComponent*) { ModalResult = mrCancel; }

void ShowPlanetWindow(int planet, int country) {
  if (openPlanet != nullptr) return;
  TOpenScreen<TfmPlanet> screen(openPlanet);
  screen->Planet = planet;
  screen->Country = country;
  // Slot 0 is set and its button pressed so that Refresh and the button state agree.
  screen->Slot = 0;
  screen->spbtnSt[0]->SetDown(true);
  screen->ShowModal();
}

}  // namespace vdmq
