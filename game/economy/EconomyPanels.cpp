/*
 * Builds the daily gift and rating panels as node trees under the canvas and connects them to the
 * controllers that run them. A build makes the modal panel and its contents, adds the controller
 * on an object of its own, points the buttons' listeners at it and then fills its fields. The
 * listeners hold the controller by pointer and run on a press, so the fields assigned after them
 * are in place by then. Sibling order matters while building, since what is made later is drawn
 * over what was made earlier.
 */
#include "game/economy/EconomyPanels.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizationController.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/economy/AdsController.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyLook.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"

namespace vimo {

using namespace panelkit;

namespace {
const Color kGreen = Color::FromRGBA8(76, 175, 80);
const Color kBlue = Color::FromRGBA8(66, 133, 244);

// A collect button: the caption above, the amount with the coin below.
Text* CollectButton(Runtime& rt, Node* bg, const std::string& name, const std::string& key, Vec2 pos,
                    Color color) {
    // Returns the amount text rather than the button. The text is a direct child of the button's
    // node, and BuildDailyGift relies on that to get back to the button through parent(); a
    // wrapper node between the two would break it.
    Button* b = MakePillButton(rt, bg, name, pos, {400, 200}, color);
    Text* caption = Label(rt, b->node(), "Text", key, 40, {0, 48}, {330, 90});
    caption->color = Color::white();
    Text* amount = Label(rt, b->node(), "CountText", "", 44, {0, -34}, {330, 76});
    amount->color = Color::white();
    // The amount starts as an empty string with the coin sprite already attached, so whoever
    // writes the number later need not add the icon.
    amount->sprites.push_back(Sprite::File("icons/coin.svg"));
    b->node()->SetActive(false);
    return amount;
}
}  // namespace

// The canvas holds both the panel and the controller's object as siblings, so switching the panel
// off leaves the controller active. A null look skips the theme hand-over and changes nothing
// else.
DailyGiftController* EconomyPanels::BuildDailyGift(Runtime& rt, Node* canvas, EconomyLook* look) {
    Node* panel = ModalPanel(rt, canvas, "DailyGiftPanel", {960, 1300});
    Node* bg = panel->Find("BG");
    bg->anchoredPosition = {0, 0};
    // The coin rises from behind the box, and its rays turn behind the texts and the header.
    Node* coin = Make(rt, bg, "CoinImagBig", {0, -130}, {120, 120});
    // The rays are made before the coin image under the same parent, so the 300-unit rays lie
    // behind the 120-unit coin and show around it.
    Node* rays = Make(rt, coin, "isik", {}, {300, 300});
    Decoration(rays, Color::white(), Sprite::File("icons/rays.svg"));
    Decoration(Make(rt, coin, "CoinImage", {}, {120, 120}), Color::white(), Sprite::File("icons/coin.svg"));
    // Switching off the parent hides the rays and the coin image with it, so one SetActive brings
    // the whole group back.
    coin->SetActive(false);
    Text* pick = Label(rt, bg, "picktext", "daily_pick", 46, {0, 370}, {880, 170});
    Text* cong = Label(rt, bg, "CongText", "daily_congrats", 52, {0, 370}, {880, 170});
    cong->color.a = 0.01f;

    auto* gift = rt.CreateNode("DailyGiftController", canvas)->AddComponent<DailyGiftController>();
    // The boxes stand 290 apart around the centre: i = 0, 1, 2 gives x = -290, 0, 290. The index
    // is also what SelectDailyGift receives and the position in gift->Buttons, so the two must
    // stay in step.
    for (int i = 0; i < 3; ++i) {
        // A wrapped box with its ribbon; the lid carries the bow and opens with it.
        Button* box = MakeButton(rt, bg, "GiftBox" + std::to_string(i), {-290.f + 290.f * i, 0}, {230, 200},
                                 Color::white());
        box->node()->GetComponent<Image>()->sprite = Sprite::File("icons/gift_box.svg");
        // The lid turns about the left end of its band, as a hinge; the bow stands above the band.
        Node* lid = Make(rt, box->node(), "kapak", {-125, 115}, {250, 110});
        // A pivot is a fraction of the node's size: x 0 is the left edge, and 30/110 puts the
        // hinge 30 units above the bottom of the 110-unit lid. A change of the lid's height needs
        // a new divisor.
        lid->pivot = {0, 30.f / 110.f};
        Decoration(lid, Color::white(), Sprite::File("icons/gift_lid.svg"));
        // The half scale applies to the lid as well, as it is a child: the 230 by 200 box appears
        // as 115 by 100.
        box->node()->localScale = {0.5f, 0.5f, 1};
        // The index is captured by value, because the loop variable is gone by the time a box is
        // tapped.
        box->onClick.AddListener([gift, i] { gift->SelectDailyGift(i); });
        gift->Buttons.push_back(box->node());
    }

    Text* title = Label(rt, bg, "TitleText", "daily_title", 64);
    // The title is made first because HeaderBand takes it as an argument.
    Image* header = HeaderBand(rt, bg, "DailygiftHeader", 150, kBlue, title);

    Text* count = CollectButton(rt, bg, "CollectButton", "daily_collect", {-220, -480}, kGreen);
    Text* doubleCount = CollectButton(rt, bg, "DoubleCollectButton", "daily_double", {220, -480}, kBlue);
    // CollectButton gave back the amount texts, so the button nodes are reached as their parents;
    // the listeners, the theme look and the controller's fields all use these nodes.
    Node* collect = count->node()->parent();
    Node* twice = doubleCount->node()->parent();
    collect->GetComponent<Button>()->onClick.AddListener([gift] { gift->Collect(); });
    twice->GetComponent<Button>()->onClick.AddListener([gift] { gift->OnDailyGiftWatch2XButtonClicked(); });

    if (look) {
        look->DailygiftHeader = header;
        look->DailyGiftButton = collect->GetComponent<Graphic>();
        look->DailyGift2xButton = twice->GetComponent<Graphic>();
    }
    gift->DailyGiftPanel = panel;
    gift->CollectButton = collect;
    gift->DoubleCollectButton = twice;
    gift->CoinImagBig = coin;
    gift->picktext = pick;
    gift->CongText = cong;
    gift->coincountText = count;
    gift->DoublecoincountText = doubleCount;
    // The shop and the ads controller are looked up once, here, so both have to be in the scene
    // before this builder runs.
    gift->shop = rt.FindObjectOfType<ShopController>(true);
    gift->ads = rt.FindObjectOfType<AdsController>(true);
    gift->data = Collaborators::LongLived<GameDataController>(rt);
    gift->sound = Collaborators::LongLived<SoundManager>(rt);
    return gift;
}

RateController* EconomyPanels::BuildRate(Runtime& rt, Node* canvas, EconomyLook* look) {
    Node* panel = ModalPanel(rt, canvas, "RatePanel", {960, 900});
    Node* bg = panel->Find("BG");
    Text* title = Label(rt, bg, "TitleText", "rate_title", 56);
    Image* header = HeaderBand(rt, bg, "RateHeader", 170, kBlue, title);
    Label(rt, bg, "RateText", "rate_text", 46, {0, 170}, {880, 140});

    // The controller comes before the stars because they take their first colour from its
    // grayStar, the same colour ClickStarButton returns them to.
    auto* rate = rt.CreateNode("RateController", canvas)->AddComponent<RateController>();
    rate->sound = Collaborators::LongLived<SoundManager>(rt);
    rate->localization = Collaborators::LongLived<LocalizationController>(rt);
    // Pointers to the five named fields let the loop fill them by index, so stars[0] writes Star1
    // and stars[4] writes Star5.
    Button** stars[5] = {&rate->Star1, &rate->Star2, &rate->Star3, &rate->Star4, &rate->Star5};
    for (int i = 0; i < 5; ++i) {
        // With a step of 170 the stars stand at x = -340, -170, 0, 170 and 340. Names and ratings
        // count from 1, hence i + 1 here and in the listener.
        Button* star = MakeButton(rt, bg, "Star" + std::to_string(i + 1), {-340.f + 170.f * i, 0}, {150, 150},
                                  rate->grayStar);
        star->node()->GetComponent<Image>()->sprite = Sprite::File("icons/star_plain.svg");
        star->onClick.AddListener([rate, i] { rate->ClickStarButton(i + 1); });
        *stars[i] = star;
    }
    Button* send = MakePillButton(rt, bg, "SendButton", {0, -260}, {440, 150}, kGreen);
    Text* sendText = Label(rt, send->node(), "Text", "rate_send", 52, {0, 6}, {380, 130});
    sendText->color = Color::white();
    sendText->fontStyle = FontStyle::Bold;
    send->onClick.AddListener([rate] { rate->Send(); });
    // The 170 is the height given to HeaderBand above; change both together.
    Button* close = HeaderCloseButton(rt, bg, "CloseButton", 170, Color::FromRGBA8(120, 110, 100));
    close->onClick.AddListener([rate] { rate->CloseRatePanel(); });

    // White on a dark pill: readable over the light menu, the panels and the dark themes alike.
    Node* box = Make(rt, canvas, "NoteBox", {0, -860}, {900, 120});
    // The note box hangs on the canvas and not in the panel, so the thanks note can still be seen
    // after Send has closed the panel.
    Decoration(box, Color::FromRGBA8(40, 40, 50, 230), Sprite::File("icons/button_pill.svg"));
    Text* note = Label(rt, box, "NoteText", "", 40, {}, {860, 110});
    note->color = Color::white();
    // Text and box are both switched off here, and ShowNote switches both on again; activating one
    // of them alone would leave the note unseen.
    note->node()->SetActive(false);
    box->SetActive(false);

    if (look) {
        look->RateHeader = header;
        look->RateButton1 = send->node()->GetComponent<Graphic>();
        look->RateButton2 = close->node()->GetComponent<Graphic>();
    }
    rate->RatePanel = panel;
    rate->NoteText = note;
    rate->NoteBox = box;
    return rate;
}

}  // namespace vimo
