#include "app/GameplayLook.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/ui/PanelKit.h"
#include "game/ui/Theme.h"

namespace vimo {

using namespace panelkit;

namespace {

// The banner takes the bottom 170 units of the 1920-unit-tall canvas; everything sits above it.
constexpr float kBoardCentreY = -90, kBoardSide = 940, kBoosterY = -660;

Node* Named(Node* root, const char* name) { return root ? root->FindDeep(name) : nullptr; }

void Put(Node* n, Vec2 position, Vec2 size) {
    if (!n) return;
    n->anchoredPosition = position;
    n->sizeDelta = size;
}

void Ink(Node* n, Color color, float fontSize = 0, bool bold = true) {
    if (!n) return;
    if (auto* t = n->GetComponent<Text>()) {
        t->color = color;
        if (fontSize > 0) t->fontSize = fontSize;
        t->fontRole = FontRole::Title;
        t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    }
}

// A builder's box button becomes a raised disc of `face` with `icon` in it.
void RoundFace(Runtime& rt, Node* button, Vec2 position, float diameter, Color face, const char* icon,
               Color iconColor) {
    if (!button) return;
    Put(button, position, {diameter, diameter * 1.08f});
    if (auto* img = button->GetComponent<Image>()) {
        img->sprite = Sprite::File("icons/button_disc.svg");
        img->color = face;
    }
    if (auto* b = button->GetComponent<Button>()) b->pressScale = 0.93f;
    if (!icon) return;
    Node* n = Named(button, "Icon");
    if (!n) n = Make(rt, button, "Icon", {}, {});
    Put(n, {0, diameter * 0.04f}, {diameter * 0.46f, diameter * 0.46f});
    if (auto* img = n->GetComponent<Image>()) {
        img->sprite = Sprite::File(icon);
        img->color = iconColor;
    } else {
        AddImage(n, Sprite::File(icon), iconColor, false);
    }
}

class FollowScale : public Component {
  public:
    Node* leader = nullptr;
    std::vector<Node*> followers;
    void Update() override {
        if (!leader) return;
        for (Node* f : followers) f->localScale = leader->localScale;
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// The score line reads "score / best" after a merge, and the best alone under it would say the same
// thing twice; the best line shows only while the score line carries the score alone (after the
// Merge booster or a resume, until the next merge).
class BestScoreShownOnce : public Component {
  public:
    Text* score = nullptr;
    Node* best = nullptr;
    void Update() override {
        if (!score || !best) return;
        const bool both = score->text.find(" / ") != std::string::npos;
        if (best->activeSelf() == both) best->SetActive(!both);
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace

void ScaleFollows(Node* leader, std::vector<Node*> followers) {
    if (!leader) return;
    auto* follow = leader->AddComponent<FollowScale>();
    follow->leader = leader;
    follow->followers = std::move(followers);
}

void StyleGameplayScreen(Runtime& rt, Node* canvas, const Theme& theme) {
    Node* screen = Named(canvas, "GamePlayPanel");
    if (!screen) return;
    Color ink = theme.GamePlayScore;

    // Top row: home on the left, coins on the right; the score under them, the best score and
    // the level bar below it, the new-game button (and the preview of a path) above the board.
    RoundFace(rt, Named(screen, "HomeButton"), {-420, 840}, 130, theme.GamePlayHomeButton, "icons/home.svg",
              Color::white());
    if (Node* shop = Named(screen, "ShopButton")) {
        Put(shop, {330, 840}, {320, 110});
        if (auto* img = shop->GetComponent<Image>()) {
            img->sprite = Sprite::File("icons/button_pill.svg");
            img->color = Color::white();
        }
        if (Node* coin = Named(shop, "ShopButtonPosition")) {
            Put(coin, {-105, 4}, {76, 76});
            if (auto* img = coin->GetComponent<Image>()) {
                img->sprite = Sprite::File("icons/coin.svg");
                img->color = Color::white();
            }
        }
        Put(Named(shop, "CreditText"), {35, 4}, {200, 90});
        Ink(Named(shop, "CreditText"), ink, 52);
    }
    Put(Named(screen, "ScoreText"), {0, 710}, {900, 130});
    Ink(Named(screen, "ScoreText"), ink, 100);
    Put(Named(screen, "HighScoreText"), {0, 625}, {700, 70});
    Ink(Named(screen, "HighScoreText"), ink, 44, false);
    if (Node* score = Named(screen, "ScoreText")) {
        auto* once = screen->AddComponent<BestScoreShownOnce>();
        once->score = score->GetComponent<Text>();
        once->best = Named(screen, "HighScoreText");
    }
    if (Node* bar = Named(screen, "LevelBar")) {
        Put(bar, {0, 545}, {720, 34});
        if (auto* img = bar->GetComponent<Image>()) img->color = theme.SliderBackgroundColor;
        Put(Named(bar, "CurrentLevelBG"), {-400, 0}, {90, 90});
        Put(Named(bar, "NextLevelBG"), {400, 0}, {90, 90});
        Put(Named(bar, "CurrentLevelText"), {}, {90, 90});
        Put(Named(bar, "NextLevelText"), {}, {90, 90});
        // The level discs wear ball colours, so their numbers are white like the balls' labels.
        Ink(Named(bar, "CurrentLevelText"), Color::white(), 44);
        Ink(Named(bar, "NextLevelText"), Color::white(), 44);
        if (Node* next = Named(bar, "NextLevelBG"))
            if (auto* img = next->GetComponent<Image>()) img->color = theme.SliderBackgroundColor;
    }
    RoundFace(rt, Named(screen, "NewGameButton"), {-260, 840}, 130, theme.GamePlayReplayButtonBackground,
              "icons/replay.svg", theme.GamePlayReplayButtonIcon);
    // While a path is traced the new-game button steps aside for the preview of the value the path makes,
    // so the preview takes the button's place and the top row keeps its shape.
    if (Node* preview = Named(screen, "CollectedBoardItem")) Put(preview, {-260, 840}, {140, 140});
    Put(Named(screen, "BoardArea"), {0, kBoardCentreY}, {kBoardSide, kBoardSide});
    Put(Named(screen, "CelebrationPanel"), {0, kBoardCentreY}, {900, 160});
    Ink(Named(Named(screen, "CelebrationPanel"), "Text"), theme.CelebrationColor, 96);

    // The boosters in a row under the board, each a disc with its icon, its cost under it and its
    // lock laid over the face while it is locked.
    struct Booster {
        const char* name;
        const char* icon;
    };
    const Booster boosters[] = {{"ShuffleButton", "icons/shuffle.svg"},
                                {"SwapButton", "icons/swap.svg"},
                                {"DeleteButton", "icons/hammer.svg"},
                                {"MergeButton", "icons/merge.svg"}};
    for (int i = 0; i < 4; ++i) {
        Node* b = Named(screen, boosters[i].name);
        if (!b) continue;
        RoundFace(rt, b, {-360.f + 240.f * i, kBoosterY}, 150, theme.GamePlayBoosterButtonsBackground,
                  boosters[i].icon, theme.GamePlayBoosterButtonsIcon);
        Put(Named(b, "CostText"), {0, -112}, {200, 56});
        Ink(Named(b, "CostText"), theme.GamePlayBoosterButtonsCostText, 40);
        if (Node* lock = Named(b, "LockPanel")) {
            lock->anchorMin = lock->anchorMax = {0.5f, 0.5f};
            Put(lock, {0, 6}, {150, 150});
            if (auto* img = lock->GetComponent<Image>()) {
                img->sprite = Sprite::Disc();
                img->color = Color{0.24f, 0.23f, 0.36f, 0.78f};
            }
            if (!Named(lock, "LockIcon"))
                AddImage(Make(rt, lock, "LockIcon", {}, {64, 64}), Sprite::File("icons/lock.svg"),
                         Color::white(), false);
        }
    }
    // The instruction strip sits between the level bar and the board, where the path's preview
    // shows while tracing (nothing is traced while a booster waits), clear of the booster row whose
    // buttons stay on screen when a locked booster is refused.
    Put(Named(screen, "BackBoardPanelText"), {0, 455}, {1000, 80});
    Ink(Named(screen, "BackBoardPanelText"), ink, 46);
    Put(Named(screen, "BackBoardPanelButtonDisableText"), {0, 398}, {1000, 56});
    Ink(Named(screen, "BackBoardPanelButtonDisableText"), ink, 34, false);
}

void ThemeBallColours(GameDataController* data, const Theme& theme) {
    if (data) {
        Color* fields[] = {&data->boardItemColor2,   &data->boardItemColor4,   &data->boardItemColor8,
                           &data->boardItemColor16,  &data->boardItemColor32,  &data->boardItemColor64,
                           &data->boardItemColor128, &data->boardItemColor256, &data->boardItemColor512,
                           &data->boardItemColor1K,  &data->boardItemColor2K,  &data->boardItemColor4K,
                           &data->boardItemColor8K,  &data->boardItemColor16K, &data->boardItemColor32K};
        // A theme colours 2 up to 8K; the rarer balls above keep the 8K colour.
        const std::vector<Color> balls = theme.Balls();
        for (size_t i = 0; i < 15; ++i) *fields[i] = balls[std::min(i, balls.size() - 1)];
    }
}

}  // namespace vimo
