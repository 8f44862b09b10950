/*
 * Turns the points and level in the game state into what the player sees: a slider, two level
 * numbers and a level-finished panel. InitLevel loads both from PlayerPrefs and has to run before
 * the bar means anything. After that, points arrive through UpdateMergeCount or ShowMergePoints,
 * which either redraw the slider or, on a level-up, open the panel. The number and colours stay at
 * the old level while the panel is up; closing it starts LevelUpAnimation, which redraws them and
 * throws the bursts.
 */
#include "game/board/LevelManager.h"

#include <algorithm>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/board/BoardManager.h"
#include "game/board/BoardTheme.h"
#include "game/board/BurstAnimationController.h"
#include "game/board/GameDataController.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"
#include "libs/ads/MyAdManager.h"
#include "services/analytics/AdjustEventManager.h"
#include "services/analytics/FirebaseController.h"
#include "services/notifications/LocalNotificationController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
using Tunables = FirebaseRemoteConfigController;
}  // namespace

// ---- the state's level and bar -------------------------------------------------------------------

LevelBarNumber& LevelBarNumber::operator=(float value) {
    // Without an owner or game data the write is dropped, and a later read gives the default
    // again.
    if (rules::LevelProgress* p = owner_ ? owner_->MutableProgress() : nullptr) p->*field_ = value;
    return *this;
}

LevelBarNumber::operator float() const { return owner_ ? owner_->Progress().*field_ : 0.f; }

std::ostream& operator<<(std::ostream& out, const LevelBarNumber& n) { return out << static_cast<float>(n); }

// With no owner the current level counts as 1, so this reads 2.
NextLevelNumber::operator int32_t() const {
    return rules::SaturatingAdd(owner_ ? owner_->CurrentLevel() : 1, 1);
}

std::ostream& operator<<(std::ostream& out, const NextLevelNumber& n) {
    return out << static_cast<int32_t>(n);
}

// The fallback is static because the caller gets a reference, which must outlive this call.
const rules::LevelProgress& LevelManager::Progress() const {
    static const rules::LevelProgress kNoGame;
    const GameDataController* data = gameData.get();
    return data ? data->puzzle().level : kNoGame;
}

// Null when there is no game data, so each caller has to check before it writes.
rules::LevelProgress* LevelManager::MutableProgress() {
    GameDataController* data = gameData.get();
    return data ? &data->puzzle().level : nullptr;
}

// The copy constructor copies the owner pointers too, and they still point at the original. Each
// of the three numbers is therefore rebound here; another member of this kind would need its own
// line, or the copy would read and write the original's state.
std::unique_ptr<Component> LevelManager::Clone() const {
    auto copy = std::make_unique<LevelManager>(*this);
    copy->NextLevel.owner_ = copy.get();
    copy->MergeCount.owner_ = copy.get();
    copy->ThresholdOfLevelUp.owner_ = copy.get();
    return copy;
}

// Without a localization controller the key itself becomes the text.
std::string LevelManager::Localized(const std::string& key) const {
    return localization ? localization->GetLocalizedValue(key) : key;
}

// Falls back to a side of 5 while there is no board manager or its row count is not yet positive.
int LevelManager::BoardSide() const { return boardManager && boardManager->row > 0 ? boardManager->row : 5; }

void LevelManager::Awake() {
    SingletonBehaviour<LevelManager>::Awake();
    // The base Awake can leave this component marked for destruction; it must then leave the promo
    // node alone.
    if (destroyRequested()) return;
    if (CrossPromoOnFinishScreen) {
        CrossPromoOnFinishScreen->SetActive(false);
        // This is the starting place of the slide to -9 that OpenLevelFinisPopUp plays.
        CrossPromoOnFinishScreen->anchoredPosition.x = 400;
    }
}

void LevelManager::RequestNotificationPermission() {
    if (auto* data = gameData.get())
        if (auto* n = data->notifications.get()) n->RequestPermissionAndScheduleNotifications();
}

// Setting level 2 also asks for the notification permission. InitLevel and the level-up path
// change the level without this setter, so they make that request themselves.
void LevelManager::CurrentLevel(int32_t value) {
    if (rules::LevelProgress* p = MutableProgress()) p->level = value;
    if (value == 2) RequestNotificationPermission();
}

void LevelManager::InitLevel() {
    // The threshold comes first because UpdateSlider, at the end, measures the loaded points
    // against it.
    ThresholdOfLevelUp = Tunables::ThresholdOfLevelUp();
    // The board size is the suffix of both keys: size 5 reads CurrentLevel5 and MergeCount5.
    const std::string n = std::to_string(PlayerPrefs::GetInt("boardSize", 0));
    // A size with no stored level gets an estimate, saved at once so that later starts read the
    // same level back.
    if (!PlayerPrefs::HasKey("CurrentLevel" + n))
        PlayerPrefs::SetInt("CurrentLevel" + n, CalculateCurrentLevel());
    const int32_t stored = PlayerPrefs::GetInt("CurrentLevel" + n, 1);
    const rules::Clamped level = rules::ClampStoredLevel(stored);
    if (level.clamped)
        // Only a new game lowers a level, to 1; a stored level below that is damage.
        Debug::LogError("stored CurrentLevel" + n + " " + std::to_string(stored) +
                        " is no level; starting at " + std::to_string(level.value));
    float points = PlayerPrefs::GetFloat("MergeCount" + n, 0);
    // Written as a negation so that NaN is caught as well as negative numbers; a plain test for
    // points below 0 would let NaN through.
    if (!(points >= 0)) {
        Debug::LogError("stored MergeCount" + n + " is no progress; starting the bar empty");
        points = 0;
    }
    // Both values must be in the state before the redraw below, which may raise the level from
    // them.
    if (rules::LevelProgress* p = MutableProgress()) {
        p->level = level.value;
        p->points = points;
    }
    if (level.value == 2) RequestNotificationPermission();
    // Colours and numbers are painted before UpdateSlider. If that finds the bar full, the panel
    // opens over the level as loaded, and the new one is painted when the panel closes.
    UpdateSliderColorAndNumber();
    UpdateSlider();
    if (shell) shell->SetBoosterButtonsApperance();
    IsPlaying = true;
}

// The estimate rests on the score and HighsBoardItemScore; without game data the level is 1.
int LevelManager::CalculateCurrentLevel() {
    auto* data = gameData.get();
    if (!data) return 1;
    return board::EstimateLevel(data->Score(), data->HighsBoardItemScore);
}

void LevelManager::UpdateMergeCount(int mergecountoneshot) {
    rules::LevelProgress* p = MutableProgress();
    if (!p) return;
    ShowMergePoints(rules::AddLevelPoints(*p, mergecountoneshot, BoardSide()));
}

// This and ShowMergePoints call each other, but not endlessly: a level-up goes there and does not
// come back, and a result without one comes here just to draw.
void LevelManager::UpdateSlider() {
    rules::LevelProgress* p = MutableProgress();
    // A bar found full (a stored bar, a lowered threshold) levels up as a merge that fills it does.
    const rules::LevelUp up = p ? rules::RaiseLevelIfFull(*p) : rules::LevelUp{};
    if (up.happened) {
        ShowMergePoints(up);
        return;
    }
    const rules::LevelProgress& bar = Progress();
    // With 30 points of 120 the slider stands at 0.25; the clamp keeps it within 0 to 1.
    if (levelslider) levelslider->setValue(std::clamp(bar.points / bar.threshold, 0.f, 1.f));
}

void LevelManager::ShowMergePoints(const rules::LevelUp& up) {
    if (!up.happened) {
        UpdateSlider();
        return;
    }
    // The state is at the new level already; the panel announces it over the old one.
    OpenLevelFinisPopUp(up.to, up.from);
    if (up.from == 1) RequestNotificationPermission();
    // The bar stays full behind the panel until LevelUpAnimation draws the new level's points.
    if (levelslider) levelslider->setValue(1);
    if (auto* data = gameData.get()) data->LevelChanged.Invoke(up.to);
    SendLevelEventFirebase(up.to);
    AdjustEventManager::SendLevelMilestone(BoardSide(), up.to);
}

// The slider's fill shares the current level's colour. The next level's background has no field of
// its own and is found as the Image on the parent of its text.
void LevelManager::UpdateSliderColorAndNumber() {
    const int32_t level = CurrentLevel(), next = NextLevel;
    if (CurrentLevelText) CurrentLevelText->text = std::to_string(level);
    if (NextLevelText) NextLevelText->text = std::to_string(next);
    const Color current = BoardTheme::BallColor(gameData.get(), board::ColorIndex(level));
    if (CurrentLevelBG) CurrentLevelBG->color = current;
    if (sliderLoadImage) sliderLoadImage->color = current;
    if (NextLevelText && NextLevelText->node()->parent())
        if (auto* bg = NextLevelText->node()->parent()->GetComponent<Image>())
            bg->color = BoardTheme::BallColor(gameData.get(), board::ColorIndex(next));
}

void LevelManager::SendLevelEventFirebase(int level) {
    const int n = PlayerPrefs::GetInt("boardSize", 5);
    const std::string name = board::SizedLevelName("c_reach_", n, "_level_", level);
    // The stored key marks this size and level as sent, so replaying to the same level does not
    // send the event again. LogLevelUp below has no such guard and runs on each call.
    if (!PlayerPrefs::HasKey(name)) {
        PlayerPrefs::SetInt(name, 1);
        FirebaseController::SendFirebaseData(name);
    }
    // A standard exception from the logging is kept here, so that the caller still goes on to its
    // Adjust milestone.
    try {
        FirebaseController::LogLevelUp(CurrentLevel(), "Board" + std::to_string(n));
    } catch (const std::exception& e) {
        Debug::LogError(std::string(" eventi hata verdi ") + e.what());
    }
}

// ---- level-finished panel -------------------------------------------------------------------------

void LevelManager::OpenLevelFinisPopUp() { OpenLevelFinisPopUp(NextLevel, CurrentLevel()); }

// Takes both levels from the caller: `reached` picks the unlocked booster, `from` decides on the
// promo.
void LevelManager::OpenLevelFinisPopUp(int32_t reached, int32_t from) {
    SetIfBoosterShow(reached);
    if (infoText) infoText->text = Localized("levelup");
    if (congtext) congtext->text = Localized("celeb_text_" + std::to_string(runtime().random.Range(1, 7)));
    if (auto* sound = soundManager.get()) sound->PlaySwipemenu();
    // The shell hears of the panel even when there is no LevelFinishMenu. Its callback holds a
    // Ref, so a close that comes after this manager is gone does nothing.
    if (shell)
        shell->LevelPanelOpened([self = Ref<LevelManager>(this)] {
            if (self) self->CloseLevelFinisPopUp();
        });
    if (!LevelFinishMenu) return;
    Node* card = LevelFinishMenu->Find("BG");
    // The card is parked at 2000 before the menu is activated, so it is not seen in place before
    // it slides in.
    if (card) card->anchoredPosition = {0, 2000};
    LevelFinishMenu->localScale = Vec3::one();
    LevelFinishMenu->SetActive(true);
    if (auto* backdrop = LevelFinishMenu->GetComponent<Image>()) {
        backdrop->color.a = 0;
        DOFade(backdrop, 0.5f, 0.4f).SetEase(Ease::Linear);
    }
    if (card) DOAnchorPosY(card, 0, 0.4f).SetEase(Ease::OutBack);
    // The promo goes with every third level: leaving 1, 4 or 7. Its slide waits 0.5 s, by which
    // time the card's 0.4 s slide has ended.
    if (from % 3 == 1 && Tunables::IsCrossPromoEndScreenEnabled() && CrossPromoOnFinishScreen) {
        CrossPromoOnFinishScreen->SetActive(true);
        CrossPromoOnFinishScreen->anchoredPosition.x = 400;
        DOAnchorPosX(CrossPromoOnFinishScreen, -9, 0.35f).SetEase(Ease::OutBack).SetDelay(0.5f);
    }
}

void LevelManager::SetIfBoosterShow() { SetIfBoosterShow(NextLevel); }

// Chooses what the card shows: the booster whose unlock level equals `reached`, or the coin when
// there is none. An exact match is needed, so a booster is announced at its own level and not
// after it.
void LevelManager::SetIfBoosterShow(int32_t reached) {
    const BoardShell* ui = shell.get();
    struct Candidate {
        int unlock;
        Button* button;
    };
    // Without a shell the buttons are null, but the unlock levels still match; the card then keeps
    // the picture and colour it has.
    const Candidate order[] = {
        {Tunables::MergeButtonUnlockIndex(), ui ? ui->BoosterButton(BoosterButtons::Merge) : nullptr},
        {Tunables::ShuffleButtonUnlockIndex(), ui ? ui->BoosterButton(BoosterButtons::Shuffle) : nullptr},
        {Tunables::DeleteButtonUnlockIndex(), ui ? ui->BoosterButton(BoosterButtons::Delete) : nullptr},
        {Tunables::SwapButtonUnlockIndex(), ui ? ui->BoosterButton(BoosterButtons::Swap) : nullptr}};
    const Candidate* unlocked = nullptr;
    // The loop does not stop at a match, so when two boosters share an unlock level the later
    // entry wins.
    for (const Candidate& c : order)
        if (c.unlock == reached) unlocked = &c;

    if (unlocked) {
        // The card shows the booster as its gameplay button looks: the icon's picture and colour
        // on the button's colour.
        Image* icon = nullptr;
        Image* face = nullptr;
        if (unlocked->button) {
            face = unlocked->button->GetComponent<Image>();
            if (Node* i = unlocked->button->node()->Find("Icon")) icon = i->GetComponent<Image>();
        }
        if (BoosterButtonImage) {
            if (icon) {
                BoosterButtonImage->sprite = icon->sprite;
                BoosterButtonImage->color = icon->color;
            }
            // The booster starts at zero size and stays hidden until the lock has gone.
            BoosterButtonImage->node()->localScale = Vec3::zero();
        }
        if (BoosterButtonBG) {
            if (face) BoosterButtonBG->color = face->color;
            BoosterButtonBG->node()->SetActive(true);
        }
        if (CoinImage) CoinImage->SetActive(false);
        if (UnLock) {
            Node* lock = UnLock;
            Image* booster = BoosterButtonImage;
            lock->localScale = Vec3::one();
            lock->localRotationZ = 0;
            // After 1 s the lock makes two full turns in 0.5 s and vanishes, and the booster
            // bounces up to full size in its place.
            DORotate(lock, 720, 0.5f).SetEase(Ease::Linear).SetDelay(1.f).OnComplete([lock, booster] {
                lock->localScale = Vec3::zero();
                if (booster) DOScale(booster->node(), 1.f, 0.5f).SetEase(Ease::OutBounce);
            });
        }
    } else {
        if (BoosterButtonBG) BoosterButtonBG->node()->SetActive(false);
        if (CoinImage) CoinImage->SetActive(true);
    }
    if (GoButton) {
        // The pulse loops without end, so one from an earlier opening may still be running. It is
        // stopped and the size reset first; otherwise the two would pull at the same scale.
        DOKill(GoButton);
        GoButton->localScale = Vec3::one();
        DOScale(GoButton, 1.2f, 0.75f).SetLoops(-1, LoopType::Yoyo);
    }
}

void LevelManager::CloseLevelFinisPopUp() {
    StartCoroutine(LevelUpAnimation());
    if (auto* sound = soundManager.get()) sound->PlaySwipemenu();
    if (shell) shell->LevelPanelClosed();
    if (LevelFinishMenu) {
        Node* menu = LevelFinishMenu;
        Node* card = menu->Find("BG");
        if (auto* backdrop = menu->GetComponent<Image>()) {
            backdrop->color.a = 0.5f;
            DOFade(backdrop, 0.f, 0.4f).SetEase(Ease::Linear);
        }
        // Runs when the card has left the screen. It parks the card above again, ready for the
        // next opening.
        auto closed = [this, menu, card] {
            if (card) card->anchoredPosition.y = 2000;
            // The state already holds the reached level, hence 2 here against 1 at the opening: a
            // rise from 4 to 5 opens with 4 % 3 = 1 and closes with 5 % 3 = 2.
            if (CurrentLevel() % 3 == 2 && CrossPromoOnFinishScreen) {
                CrossPromoOnFinishScreen->anchoredPosition.x = 400;
                CrossPromoOnFinishScreen->SetActive(false);
            }
            menu->SetActive(false);
            // If the panel is closed before the lock's spin has ended, the spin must not go on in
            // the hidden menu.
            if (UnLock) DOKill(UnLock);
        };
        if (card) {
            card->anchoredPosition.y = 0;
            DOAnchorPosY(card, -2000, 0.4f).SetEase(Ease::InBack).OnComplete(closed);
        } else {
            // With no card there is no slide to wait for, so the menu is hidden at once.
            closed();
        }
    }
    MyAdManager::ShowInterstitial();
}

// The delayed half of a level-up. The wait for a frame lets CloseLevelFinisPopUp finish first; if
// the bar is still full after that, UpdateSlider opens the panel again for the next level.
Routine LevelManager::LevelUpAnimation() {
    co_await NextFrame();
    UpdateSliderColorAndNumber();
    UpdateSlider();
    if (shell) shell->SetBoosterButtonsApperance();
    if (auto* sound = soundManager.get()) sound->PlaySoundFx2("levelup");
    Canvas* canvas = BurstTransform ? Canvas::RootOf(BurstTransform) : nullptr;
    // The bursts are placed in the canvas's own units: a landscape window shows a letterboxed
    // portrait canvas, whose width is far less than the screen's in pixels.
    const Vec2 area = canvas
                          ? canvas->size()
                          : Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const int w = static_cast<int>(area.x), h = static_cast<int>(area.y);
    for (int i = 0; i < 12 && BurstPrefab; ++i) {
        Node* burstNode = runtime().Instantiate(BurstPrefab, canvas ? canvas->node() : BurstTransform);
        // Bursts keep to the middle two thirds: an area 1080 wide gives x from -360 to 360.
        const float x = static_cast<float>(runtime().random.Range(-w / 3, w / 3));
        const float y = static_cast<float>(runtime().random.Range(-h / 3, h / 3));
        burstNode->setLocalPosition({x, y, 0});
        burstNode->SetActive(true);
        if (auto* burst = burstNode->GetComponent<BurstAnimationController>()) {
            // The background was repainted above, so the bursts take the new level's colour.
            burst->particleColor = CurrentLevelBG ? CurrentLevelBG->color : Color::white();
            burst->type = 0;
            burst->circleCount = 20 + runtime().random.Range(0, 15);
            burst->fdistancefrom = 0;
            burst->fdistanceto = runtime().random.Range(300.f, static_cast<float>(w));
            burst->Brust();
        }
        // Twelve bursts 0.05 s apart take 0.6 s; with the wait below the routine lasts about 3.6
        // s.
        co_await WaitSeconds(0.05f);
    }
    co_await WaitSeconds(3.f);
}

}  // namespace vimo
