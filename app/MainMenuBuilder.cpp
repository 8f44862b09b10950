#include "app/MainMenuBuilder.h"

#include <algorithm>
#include <optional>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Theme.h"
#include "game/crosspromo/CrossPromoBuilder.h"

namespace vimo {

using namespace panelkit;

namespace {

// The logo: a rounded frame drawn in seven pieces, open on the right, around the title balls.
Node* BuildLogo(Runtime& rt, Node* parent, Vec2 at, Vec2 size, const Theme& theme, Image* (&pieces)[7]) {
    Node* logo = Make(rt, parent, "MainMenuLogo", at, size);
    const float c = 120;        // corner piece
    const float t = c * 0.36f;  // stroke, as drawn by icons/logo_corner_*.svg
    float hx = size.x / 2, hy = size.y / 2;
    struct Corner {
        const char* name;
        Vec2 position;
        const char* file;
        Color Theme::*colour;
    };
    const Corner corners[] = {
        Corner{"topright", {hx - c / 2, hy - c / 2}, "icons/logo_corner_tr.svg", &Theme::Ball_2},
        Corner{"topleft", {-hx + c / 2, hy - c / 2}, "icons/logo_corner_tl.svg", &Theme::Ball_4},
        Corner{"bottomright", {hx - c / 2, -hy + c / 2}, "icons/logo_corner_br.svg", &Theme::Ball_16},
        Corner{"bottomleft", {-hx + c / 2, -hy + c / 2}, "icons/logo_corner_bl.svg", &Theme::Ball_8}};
    for (const Corner& k : corners) {
        Node* n = Make(rt, logo, k.name, k.position, {c, c});
        auto* img = AddImage(n, Sprite::File(k.file), theme.*k.colour, false);
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Horizontal;
        pieces[&k - corners] = img;
    }
    struct Bar {
        const char* name;
        Vec2 position, size;
        Image::FillMethod fill;
        Color Theme::*colour;
    };
    const Bar bars[] = {
        Bar{"top", {0, hy - t / 2}, {size.x - 2 * c + 2, t}, Image::FillMethod::Horizontal, &Theme::Ball_2},
        Bar{"left", {-hx + t / 2, 0}, {t, size.y - 2 * c + 2}, Image::FillMethod::Vertical, &Theme::Ball_4},
        Bar{"bottom",
            {0, -hy + t / 2},
            {size.x - 2 * c + 2, t},
            Image::FillMethod::Horizontal,
            &Theme::Ball_8}};
    for (const Bar& b : bars) {
        auto* img =
            AddImage(Make(rt, logo, b.name, b.position, b.size), Sprite::Solid(), theme.*b.colour, false);
        img->type = Image::Type::Filled;
        img->fillMethod = b.fill;
        pieces[4 + (&b - bars)] = img;
    }
    return logo;
}

// The menu is laid out for a canvas 1920 units tall (a 16:9 phone). On taller screens the title
// moves up and the button row down by part of the extra height, so the menu does not huddle in
// the middle of a long screen.
class TallScreenSpread : public Component, public UpdateSchedule {
  public:
    Ref<Node> up, down;
    void Update() override {
        Canvas* canvas = Canvas::RootOf(node());
        if (!canvas) return;
        float extra = std::max(0.f, canvas->size().y - 1920.f) * 0.3f;
        if (Node* n = up.get()) n->anchoredPosition.y = extra;
        if (Node* n = down.get()) n->anchoredPosition.y = -extra;
    }
    // The canvas changes size only with the window, whose event runs a frame.
    double SecondsUntilUpdateDue() const override { return kNeverDue; }
};

// The name under the logo comes and goes with the middle title ball.
class FollowScale : public Component, public UpdateSchedule {
  public:
    Ref<Node> leader, follower;
    void Update() override {
        if (leader && follower) follower->localScale = leader->localScale;
    }
    // The leader's last step (a tween's end) may come after this frame's copy.
    double SecondsUntilUpdateDue() const override {
        return leader && follower && follower->localScale != leader->localScale ? 0 : kNeverDue;
    }
};

// A ring around the arrow of the board size in use, in the colour of the size label it sits beside,
// so the choice shows before the first toggle as well as after it. The size is the stored choice the
// board starts with; the ring is touched only when that or the label's colour changes.
class BoardSizeMark : public Component, public UpdateSchedule {
  public:
    Ref<Text> label;
    Ref<Node> four, five;
    void Update() override {
        if (!label || !four || !five) return;
        const bool isFour = PlayerPrefs::GetInt("boardSize", 5) == 4;
        if (isFour == shownFour_ && label->color == shownColor_) return;
        shownFour_ = isFour;
        shownColor_ = label->color;
        four->SetActive(isFour);
        five->SetActive(!isFour);
        for (Node* n : {four.get(), five.get()})
            if (auto* ring = n->GetComponent<Image>()) ring->color = label->color;
    }
    // The choice and the label's colour change in some frame, maybe after this one's look.
    double SecondsUntilUpdateDue() const override {
        if (!label || !four || !five) return kNeverDue;
        const bool isFour = PlayerPrefs::GetInt("boardSize", 5) == 4;
        return isFour != shownFour_ || label->color != shownColor_ ? 0 : kNeverDue;
    }

  private:
    std::optional<bool> shownFour_;
    Color shownColor_{};
};

Node* SizeRing(Runtime& rt, RoundButton& arrow, float diameter) {
    Node* ring =
        Make(rt, arrow.node, "SelectedRing", {0, diameter * 0.04f}, {diameter * 1.24f, diameter * 1.24f});
    Decoration(ring, Color::white(), Sprite::Ring(0.1f));
    return ring;
}

// While another program holds the save file nothing of this run is kept, and the player should know
// before playing a game that will be lost. Asked every frame: a store that was locked at start may
// be freed later (the notice goes) or taken again (it comes back).
class SaveLockWatch : public Component, public UpdateSchedule {
  public:
    Ref<Node> notice;
    void Update() override {
        Node* n = notice.get();
        if (!n) return;
        const bool blocked = PlayerPrefs::Store().SavesBlockedByLock();
        if (n->activeSelf() != blocked) n->SetActive(blocked);
    }
    // The lock is another program's and comes and goes on its own: a look a second at rest.
    double SecondsUntilUpdateDue() const override { return 1.0; }
};

}  // namespace

MainMenuParts BuildMainMenu(Runtime& rt, Node* canvas, const Theme& theme) {
    MainMenuParts m;
    m.root = Stretch(rt, canvas, "MainMenu");
    Color ink = theme.MainMenuBoardSizeText;

    // A soft halo behind the title, shown under the default theme only.
    Node* titleGroup = Make(rt, m.root, "TitleGroup", {0, 0}, {0, 0});
    Node* buttonRow = Make(rt, m.root, "ButtonRow", {0, 0}, {0, 0});
    auto* spread = m.root->AddComponent<TallScreenSpread>();
    spread->up = titleGroup;
    spread->down = buttonRow;

    m.MainMenuDefalutThemeBg = Make(rt, titleGroup, "MainMenuDefalutThemeBg", {0, 420}, {860, 860});
    AddImage(m.MainMenuDefalutThemeBg, Sprite::Disc(), Color{1, 1, 1, 0.6f}, false);

    m.MainMenuLogo = BuildLogo(rt, titleGroup, {0, 470}, {620, 300}, theme, m.logoPieces);
    m.MainMenu2 = MakeBall(rt, titleGroup, "MainMenu2", {-150, 470}, 136, "2", theme.MainMenu2);
    m.MainMenu4 = MakeBall(rt, titleGroup, "MainMenu4", {0, 470}, 136, "4", theme.MainMenu4);
    m.MainMenu8 = MakeBall(rt, titleGroup, "MainMenu8", {150, 470}, 136, "8", theme.MainMenu8);
    m.title = AddLabel(rt, titleGroup, "Title", {0, 220}, {900, 170}, "Vimo", 150, ink)->node();
    auto* follow = m.MainMenu4->AddComponent<FollowScale>();
    follow->leader = m.MainMenu4;
    follow->follower = m.title;

    m.MainMenuPlayButton = MakeRoundButton(rt, m.root, "MainMenuPlayButton", {0, -60}, 300, "icons/play.svg",
                                           theme.MainMenuPlayButtonBackground, theme.MainMenuPlayButtonIcon);
    // The play triangle looks centred a little right of the middle.
    m.MainMenuPlayButton.icon->node()->anchoredPosition.x += 10;

    m.boardSizeSelector = Make(rt, m.root, "BoardSizeSelector", {0, -370}, {480, 132});
    AddImage(m.boardSizeSelector, Sprite::File("icons/button_pill.svg"), Color{1, 1, 1, 0.95f}, false);
    Color arrows = theme.MainMenuBoardSizeButton;
    m._4X4Button = MakeRoundButton(rt, m.boardSizeSelector, "_4X4Button", {-170, 6}, 100,
                                   "icons/chevron_left.svg", arrows, Color::white());
    m._5X5Button = MakeRoundButton(rt, m.boardSizeSelector, "_5X5Button", {170, 6}, 100,
                                   "icons/chevron_right.svg", arrows, Color::white());
    int n = PlayerPrefs::GetInt("boardSize", 5) == 4 ? 4 : 5;
    std::string size = std::to_string(n) + "\u00d7" + std::to_string(n);
    m.MainMenuBoardSize = AddLabel(rt, m.boardSizeSelector, "MainMenuBoardSize", {0, 6}, {220, 120}, size, 64,
                                   theme.MainMenuBoardSizeText);
    auto* mark = m.boardSizeSelector->AddComponent<BoardSizeMark>();
    mark->label = m.MainMenuBoardSize;
    mark->four = SizeRing(rt, m._4X4Button, 100);
    mark->five = SizeRing(rt, m._5X5Button, 100);

    struct Small {
        RoundButton* out;
        const char* name;
        const char* icon;
        Color Theme::*background;
        Color Theme::*foreground;
    };
    Small row[] = {
        {&m.MainMenuThemeButton, "MainMenuThemeButton", "icons/palette.svg",
         &Theme::MainMenuThemeButtonBackground, &Theme::MainMenuThemeButtonIcon},
        {&m.MainMenuShopButton, "MainMenuShopButton", "icons/bag.svg", &Theme::MainMenuShopButtonBackground,
         &Theme::MainMenuShopButtonIcon},
        {&m.MainMenuLeaderboardButton, "MainMenuLeaderboardButton", "icons/trophy.svg",
         &Theme::MainMenuLeaderboardButtonBackground, &Theme::MainMenuLeaderboardButtonIcon},
        {&m.MainMenuSettingsButton, "MainMenuSettingsButton", "icons/settings.svg",
         &Theme::MainMenuSetttingsButtonBackground, &Theme::MainMenuSettingsButtonIcon},
    };
    for (int i = 0; i < 4; ++i)
        *row[i].out = MakeRoundButton(rt, buttonRow, row[i].name, {-330.f + 220.f * i, -620}, 150,
                                      row[i].icon, theme.*row[i].background, theme.*row[i].foreground);

    // The cross-promotion element waits off the right edge until its feed and its switch say so; its
    // card shows once the promoted game's video is ready to play.
    m.CrossPromoOnMainScreen = rt.CreateNode("CrossPromoOnMainScreen", m.root);
    m.CrossPromoOnMainScreen->anchorMin = m.CrossPromoOnMainScreen->anchorMax = {1, 0.5f};
    m.CrossPromoOnMainScreen->pivot = {1, 0.5f};
    m.CrossPromoOnMainScreen->sizeDelta = {250, 250};
    m.CrossPromoOnMainScreen->anchoredPosition = {350, -830};
    CrossPromoBuilder::ElementLook look;
    look.ink = ink;
    look.button = theme.MainMenuPlayButtonBackground;
    look.buttonText = theme.MainMenuPlayButtonIcon;
    look.showEvent = "c_crosspromo_mainscreen_show";
    look.clickEvent = "c_crosspromo_mainscreen_click";
    CrossPromoBuilder::BuildElement(rt, m.CrossPromoOnMainScreen, look);
    m.CrossPromoOnMainScreen->SetActive(false);

    m.SaveLockedNotice = Make(rt, m.root, "SaveLockedNotice", {0, -30}, {1000, 170});
    m.SaveLockedNotice->anchorMin = m.SaveLockedNotice->anchorMax = {0.5f, 1};
    m.SaveLockedNotice->pivot = {0.5f, 1};
    Decoration(m.SaveLockedNotice, Color{0, 0, 0, 0.7f}, Sprite::File("icons/button_pill.svg"));
    Text* notice =
        Label(rt, m.SaveLockedNotice, "SaveLockedNoticeText", "menu_save_locked", 38, {0, 0}, {920, 150});
    notice->color = Color::white();
    m.SaveLockedNotice->SetActive(false);
    m.root->AddComponent<SaveLockWatch>()->notice = m.SaveLockedNotice;
    return m;
}

}  // namespace vimo
