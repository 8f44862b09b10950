#include "game/board/GameDataController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/board/BoardManager.h"
#include "game/board/LevelManager.h"
#include "game/common/LocalizationController.h"
#include "game/economy/ShopController.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/TimerUtility.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/storage/StorageErrors.h"
#include "services/analytics/FirebaseController.h"
#include "services/leaderboards/LeaderBoardManager.h"
#include "services/notifications/LocalNotificationController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
using Tunables = FirebaseRemoteConfigController;

// A pipeline entry that exists but does not decode is replaced by the default, with one line in
// the log; nothing else is touched.
std::optional<int32_t> ReadStored(const std::string& key, int32_t fallback) {
    if (!PlayerPrefsExtensions::HasKey(key)) return std::nullopt;
    try {
        return PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(key, fallback);
    } catch (const StoredValueError& e) {
        Debug::LogError("stored " + key + " could not be read (" + e.what() + "); starting it again from " +
                        std::to_string(fallback));
        return std::nullopt;
    }
}
}  // namespace

int GameDataController::BoardSide() {
    auto* board = BoardManager::instance.get();
    return board && board->row > 0 ? board->row : 5;
}

void GameDataController::Awake() {
    SingletonBehaviour<GameDataController>::Awake();
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    SetGameState(GameState::Paused);
    AnimationDuration = 0.35f;
}

void GameDataController::Start() {
    SetGameState(GameState::Paused);
    AnimationDuration = 0.35f;
    FirebaseController::InitFirebase();
    if (auto* n = LocalNotificationController::instance.get()) n->Init();
}

// ---- credit -----------------------------------------------------------------------------------

int32_t GameDataController::credit() {
    if (!_credit) {
        const int32_t initial = Tunables::InitialCoin();
        if (auto stored = ReadStored("CreditNew", initial)) {
            const rules::Clamped c = rules::ClampStoredCredit(*stored);
            if (c.clamped) {
                Debug::LogError("stored CreditNew " + std::to_string(*stored) + " is out of range; using " +
                                std::to_string(c.value));
                credit(c.value);
            } else {
                _credit = c.value;
            }
        } else if (!PlayerPrefsExtensions::HasKey("CreditNew") && PlayerPrefs::HasKey("Credit")) {
            credit(PlayerPrefs::GetInt("Credit", initial));
            PlayerPrefs::DeleteKey("Credit");
        } else {
            credit(initial);
        }
    }
    return *_credit - _coinsInFlight;
}

void GameDataController::credit(int32_t value) {
    _credit = rules::SaturatingAdd(value, _coinsInFlight);
    CreditChanged.Invoke(value);
    if (moveOpen()) {
        _creditDirty = true;
        return;
    }
    WriteCredit();
    PlayerPrefs::Save();
}

void GameDataController::WriteCredit() {
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(*_credit, "CreditNew");
    _creditDirty = false;
}

void GameDataController::CoinsCollected(int count) {
    if (count <= 0) return;
    const int32_t shown = credit();
    // Coins past the largest balance are not paid, so they do not fly either: otherwise the
    // balance shown would drop by them while they are in the air.
    const int64_t room = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) - *_credit;
    if (room <= 0) return;
    _coinsInFlight = rules::SaturatingAdd(_coinsInFlight, std::min<int64_t>(count, room));
    credit(shown);
}

void GameDataController::CoinLanded() { CoinsLanded(1); }

void GameDataController::CoinsLanded(int count) {
    if (_coinsInFlight <= 0 || count <= 0) return;
    _coinsInFlight -= std::min(count, _coinsInFlight);
    CreditChanged.Invoke(credit());
}

// ---- a move is one commit -------------------------------------------------------------------------

GameDataController::MoveScope::MoveScope(GameDataController* data) : data_(data) {
    if (data) data->BeginMove();
}

GameDataController::MoveScope::~MoveScope() {
    // A routine ended early (its component destroyed) still closes its move.
    if (GameDataController* d = data_.get()) d->EndMove();
}

void GameDataController::EndMove() {
    if (_openMoves > 0) --_openMoves;
    if (_openMoves == 0) Flush();
}

void GameDataController::StoreBoard(int side, std::span<const int32_t> values, std::span<const uint8_t> coins,
                                    float mergeCount, int32_t level) {
    _pendingBoard =
        PendingBoard{side, board::BoardValuesText(values), board::BoardFlagsText(coins), mergeCount, level};
    if (!moveOpen()) Flush();
}

void GameDataController::Flush() {
    const bool any = _creditDirty || _scoresDirty || _pendingBoard;
    if (_creditDirty && _credit) WriteCredit();
    if (_scoresDirty) WriteScores();
    const bool board = _pendingBoard.has_value();
    if (_pendingBoard) {
        const std::string n = std::to_string(_pendingBoard->side);
        PlayerPrefs::SetString("PuzzleState" + n, _pendingBoard->values);
        PlayerPrefs::SetString("PuzzleStateStar" + n, _pendingBoard->coins);
        PlayerPrefs::SetFloat("MergeCount" + n, _pendingBoard->mergeCount);
        PlayerPrefs::SetInt("CurrentLevel" + n, _pendingBoard->level);
        _pendingBoard.reset();
    }
    if (any) PlayerPrefs::Save();
    if (board) BoardChanged.Invoke();
}

// ---- score and high score -----------------------------------------------------------------------

void GameDataController::LoadScore() {
    const std::string n = std::to_string(BoardSide());
    if (auto stored = ReadStored("ScoreNew" + n, 0)) {
        _score = *stored;
        return;
    }
    Score(PlayerPrefs::HasKey("Score" + n) ? PlayerPrefs::GetInt("Score" + n, 0) : 0);
}

void GameDataController::LoadHighScore() {
    const std::string n = std::to_string(BoardSide());
    if (auto stored = ReadStored("HighScoreNew" + n, 0)) {
        _highScore = *stored;
        return;
    }
    HighScore(PlayerPrefs::HasKey("HighScore" + n) ? PlayerPrefs::GetInt("HighScore" + n, 0) : 0);
}

int32_t GameDataController::Score() {
    if (!_score) LoadScore();
    return *_score;
}

void GameDataController::Score(int32_t value) {
    _score = value;
    SaveScore();
    ScoreChanged.Invoke(value);
}

int32_t GameDataController::HighScore() {
    if (!_highScore) LoadHighScore();
    return *_highScore;
}

void GameDataController::HighScore(int32_t value) { _highScore = value; }

void GameDataController::InitScoreAndHighScore() {
    // Coins still flying from the last game have landed in the stored credit already.
    if (_coinsInFlight) {
        _coinsInFlight = 0;
        if (_credit) CreditChanged.Invoke(*_credit);
    }
    _highScore.reset();
    _score.reset();
    LoadHighScore();
    LoadScore();
}

void GameDataController::SaveScore() {
    if (HighScore() < Score()) {
        HighScore(Score());
        LeaderBoardManager::ReportScore(static_cast<int64_t>(Score()));
    }
    if (moveOpen()) {
        _scoresDirty = true;
        return;
    }
    WriteScores();
    PlayerPrefs::Save();
}

void GameDataController::WriteScores() {
    const std::string n = std::to_string(BoardSide());
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(Score(), "ScoreNew" + n);
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(HighScore(), "HighScoreNew" + n);
    _scoresDirty = false;
}

// ---- entry into play and the background -----------------------------------------------------------

void GameDataController::SetRemoteConfig() {
    if (auto* t = TimerUtility::instance.get()) {
        t->InitRateDuration();
        t->InitFullScreenAdsDuration();
    }
    if (auto* ui = GameUIManager::instance.get()) ui->SetBoosterButtonsCosts();
}

void GameDataController::SaveAllState() {
    if (auto* t = TimerUtility::instance.get()) t->SaveDurations();
    PlayerPrefs::Save();
}

void GameDataController::OnApplicationPause(bool ispaused) {
    auto* notifications = LocalNotificationController::instance.get();
    if (ispaused) {
        SaveAllState();
        if (notifications) notifications->SetNotification();
    } else if (notifications) {
        notifications->CancelAllNotifications();
    }
}

// ---- boosters -----------------------------------------------------------------------------------

GameDataController::BoosterInfo GameDataController::BoosterOf(BoosterButtons button) {
    switch (button) {
        case BoosterButtons::Shuffle:
            return {Tunables::ShuffleCost(), Tunables::ShuffleButtonUnlockIndex(), "Shuffle"};
        case BoosterButtons::Swap:
            return {Tunables::SwapCost(), Tunables::SwapButtonUnlockIndex(), "Swap"};
        case BoosterButtons::Delete:
            return {Tunables::DeleteCost(), Tunables::DeleteButtonUnlockIndex(), "Delete"};
        case BoosterButtons::Merge:
            return {Tunables::MergeCost(), Tunables::MergeButtonUnlockIndex(), "Merge"};
    }
    return {};
}

void GameDataController::UpdateCreditAfterUsingBooster(BoosterButtons button) {
    credit(rules::SaturatingAdd(credit(), -static_cast<int64_t>(BoosterOf(button).price)));
}

bool GameDataController::IsCreditEnoughForUsingBooster(BoosterButtons button) {
    const BoosterInfo info = BoosterOf(button);
    Debug::Log(std::to_string(info.price) + "-" + std::to_string(credit()));
    auto* levels = LevelManager::instance.get();
    const int level = levels ? levels->CurrentLevel() : 1;
    if (level < info.unlockLevel) {
        ShowReachLevelText(info.unlockLevel, info.name);
        return false;
    }
    if (credit() >= info.price) return true;
    auto* ui = GameUIManager::instance.get();
    if (ui && ui->ActiveScreen == Screens::PauseMenu) ui->ClosePauseMenu();
    if (auto* shop = ShopController::instance.get()) shop->OpenShopPanel();
    return false;
}

void GameDataController::ShowReachLevelText(int level, const std::string& boosterName) {
    auto* ui = GameUIManager::instance.get();
    Text* text = ui ? ui->BackBoardPanelButtonDisableText : nullptr;
    if (!text) return;
    Node* n = text->node();
    DOKill(n);
    auto* loc = LocalizationController::instance.get();
    // The sentence is built in reading order; Arabic is drawn in its display form.
    text->text = loc ? LocalizationController::Displayed(loc->getReachXLevelText(level, boosterName)) : "";
    if (loc) text->language = loc->DrawnLanguage();
    n->SetActive(true);
    n->localScale = Vec3::zero();
    DOScale(n, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([n] {
        DOScale(n, 0.f, 0.35f).SetDelay(1.f).OnComplete([n] {
            n->SetActive(false);
            DOKill(n);
        });
    });
}

// ---- one-time flags -------------------------------------------------------------------------------

bool GameDataController::FirstRateOpen() {
    if (PlayerPrefs::HasKey("FirstRateOpen")) return false;
    PlayerPrefs::SetInt("FirstRateOpen", 1);
    return true;
}

bool GameDataController::IsLevelInterstitialShow() {
    if (PlayerPrefs::HasKey("IsLevelInterstitialShow")) return true;
    auto* levels = LevelManager::instance.get();
    if (levels && levels->CurrentLevel() >= Tunables::LevelUpInterstitalShowIndex()) {
        PlayerPrefs::SetInt("IsLevelInterstitialShow", 1);
        return true;
    }
    return false;
}

}  // namespace vimo
