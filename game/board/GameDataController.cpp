/*
 * Keeps one puzzle state in memory and moves its numbers to and from the stored preferences.
 * Credit, score and high score load on first read; changes go through setters that raise an event
 * and then either write or, while a move is open, mark the value dirty. Closing the last open move
 * runs Flush, which writes the dirty values and the held board together. The balance has two
 * faces: the state holds what is owned, and the player sees that minus the coins still flying.
 * Score keys depend on the board side, so a change of side needs InitScoreAndHighScore before
 * scores are read or saved again.
 */
#include "game/board/GameDataController.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/board/BoardManager.h"
#include "game/common/LocalizationController.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"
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
    // An empty result means either a missing entry or an unreadable one; a caller that must tell
    // them apart asks HasKey itself, as credit() does.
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

int GameDataController::BoardSide() const {
    const BoardManager* board = boardManager.get();
    return board && board->row > 0 ? board->row : 5;
}

// The base Awake may request this object's destruction, so that is checked before the node is made
// to outlive scene loads; otherwise an object on its way out would be kept.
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
    if (auto* n = notifications.get()) n->Init();
}

// ---- credit -----------------------------------------------------------------------------------

int32_t GameDataController::credit() {
    // Loading has three outcomes: a readable entry is used after clamping, a missing one takes
    // over the plain "Credit" entry, and anything else starts from the initial coins. An
    // unreadable "CreditNew" therefore does not fall back to "Credit".
    if (!_creditLoaded) {
        const int32_t initial = Tunables::InitialCoin();
        if (auto stored = ReadStored("CreditNew", initial)) {
            const rules::Clamped c = rules::ClampStoredCredit(*stored);
            if (c.clamped) {
                Debug::LogError("stored CreditNew " + std::to_string(*stored) + " is out of range; using " +
                                std::to_string(c.value));
                // Going through the setter writes the corrected balance back, so the same range
                // error is not logged on the next load.
                credit(c.value);
            } else {
                _state.credit = c.value;
                _creditLoaded = true;
            }
        } else if (!PlayerPrefsExtensions::HasKey("CreditNew") && PlayerPrefs::HasKey("Credit")) {
            credit(PlayerPrefs::GetInt("Credit", initial));
            // Removed only after the setter has taken the amount over, so the old balance is not
            // lost on the way.
            PlayerPrefs::DeleteKey("Credit");
        } else {
            credit(initial);
        }
    }
    return _state.credit - _coinsInFlight;
}

// Takes the balance the player should see and adds the flying coins back for the state. With 5
// coins in flight, credit(80) keeps 85 in the state and announces 80. The loaded flag is set
// before the event, so a listener that calls credit() gets this value instead of starting a load.
void GameDataController::credit(int32_t value) {
    _state.credit = rules::SaturatingAdd(value, _coinsInFlight);
    _creditLoaded = true;
    CreditChanged.Invoke(value);
    if (moveOpen()) {
        _creditDirty = true;
        return;
    }
    WriteCredit();
    PlayerPrefs::Save();
}

void GameDataController::WriteCredit() {
    // Writes the full balance, flying coins included, so quitting during a flight costs the player
    // nothing.
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(_state.credit, "CreditNew");
    _creditDirty = false;
}

void GameDataController::CoinsCollected(int count) {
    if (count <= 0) return;
    // Read before the flight grows, then passed back to the setter, which adds the larger flight
    // on top. From 100 with 5 coins collected, the state becomes 105 while the player still sees
    // 100.
    const int32_t shown = credit();
    // Coins past the largest balance are not paid, so they do not fly either: otherwise the
    // balance shown would drop by them while they are in the air.
    const int64_t room = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) - _state.credit;
    if (room <= 0) return;
    _coinsInFlight = rules::SaturatingAdd(_coinsInFlight, std::min<int64_t>(count, room));
    credit(shown);
}

void GameDataController::CoinsInFlight(int32_t paid) {
    if (paid <= 0) return;
    // The state's credit holds them already; what the player sees stays until they land.
    _coinsInFlight = rules::SaturatingAdd(_coinsInFlight, paid);
    // Here the state already includes the payment, so the setter's addition restores the same
    // number. If a merge raised the state from 50 to 53, the flight becomes 3, credit(50) keeps
    // 53, and the display stays at 50.
    credit(_state.credit - _coinsInFlight);
}

void GameDataController::CoinLanded() { CoinsLanded(1); }

// Landing changes what is shown and not what is owned, so nothing is written. The count is capped
// at the coins in flight, and landings that arrive after InitScoreAndHighScore has cleared the
// flight are ignored.
void GameDataController::CoinsLanded(int count) {
    if (_coinsInFlight <= 0 || count <= 0) return;
    _coinsInFlight -= std::min(count, _coinsInFlight);
    CreditChanged.Invoke(credit());
}

// ---- the puzzle in play ---------------------------------------------------------------------------

rules::Puzzle& GameDataController::MoveStart() {
    credit();
    HighScore();
    Score();
    return _state;
}

void GameDataController::Merged(const rules::MergeResult& merged) {
    if (!merged.merged) return;
    CoinsInFlight(merged.credited);
    if (merged.newHighScore) LeaderBoardManager::ReportScore(static_cast<int64_t>(_state.score));
    SaveScore();
    // Raised after SaveScore, so a listener that also reads the high score finds it already caught
    // up.
    ScoreChanged.Invoke(_state.score);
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
    // Moves may overlap; the values stay held until the count is back to zero.
    if (_openMoves == 0) Flush();
}

void GameDataController::StoreBoard() {
    const int slots = std::clamp(_state.grid.slotCount(), 0, board::kMaxSlots);
    const std::span<const int32_t> values(_state.grid.values.data(), static_cast<size_t>(slots));
    const std::span<const uint8_t> coins(_state.coins.data(), static_cast<size_t>(slots));
    const bool empty = rules::HighestBall(_state) == 0;
    // Copies the board as text, so later changes to the state do not alter what will be written. A
    // second call within the same move replaces the first.
    _pendingBoard =
        PendingBoard{_state.side(), empty ? "" : board::BoardValuesText(values),
                     empty ? "" : board::BoardFlagsText(coins), _state.level.points, _state.level.level};
    if (!moveOpen()) Flush();
}

void GameDataController::Flush() {
    // Taken before the writes, because WriteCredit and WriteScores clear their dirty flags and the
    // save below would then be skipped.
    const bool any = _creditDirty || _scoresDirty || _pendingBoard;
    if (_creditDirty && _creditLoaded) WriteCredit();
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
    // Raised last, once the entries are written and the pending board is cleared, so a listener
    // can read the stored board or store another one.
    if (board) BoardChanged.Invoke();
}

// ---- score and high score -----------------------------------------------------------------------

void GameDataController::LoadScore() {
    const std::string n = std::to_string(BoardSide());
    if (auto stored = ReadStored("ScoreNew" + n, 0)) {
        _state.score = *stored;
        _scoreLoaded = true;
        return;
    }
    // The setter also saves, which creates the new entry from the old plain score, or from 0 when
    // there is none.
    Score(PlayerPrefs::HasKey("Score" + n) ? PlayerPrefs::GetInt("Score" + n, 0) : 0);
}

void GameDataController::LoadHighScore() {
    const std::string n = std::to_string(BoardSide());
    if (auto stored = ReadStored("HighScoreNew" + n, 0)) {
        _state.highScore = *stored;
        _highScoreLoaded = true;
        return;
    }
    HighScore(PlayerPrefs::HasKey("HighScore" + n) ? PlayerPrefs::GetInt("HighScore" + n, 0) : 0);
}

int32_t GameDataController::Score() {
    if (!_scoreLoaded) LoadScore();
    return _state.score;
}

void GameDataController::Score(int32_t value) {
    _state.score = value;
    // Must be set before SaveScore, which reads Score(): with the flag still clear, that read
    // would load the stored score over the new value.
    _scoreLoaded = true;
    SaveScore();
    ScoreChanged.Invoke(value);
}

int32_t GameDataController::HighScore() {
    if (!_highScoreLoaded) LoadHighScore();
    return _state.highScore;
}

// Changes memory only; the value reaches the store with the next WriteScores.
void GameDataController::HighScore(int32_t value) {
    _state.highScore = value;
    _highScoreLoaded = true;
}

void GameDataController::InitScoreAndHighScore() {
    // Coins still flying from the last game have landed in the stored credit already.
    if (_coinsInFlight) {
        _coinsInFlight = 0;
        if (_creditLoaded) CreditChanged.Invoke(_state.credit);
    }
    // Both flags are cleared so that the numbers of the previous board side are not taken for this
    // one's.
    _highScoreLoaded = _scoreLoaded = false;
    LoadHighScore();
    LoadScore();
}

void GameDataController::SaveScore() {
    // Either getter may load its value here, so the comparison is made against the stored high
    // score and not against zero.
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
    if (!shell) return;
    shell->StartPacingClocks();
    shell->SetBoosterButtonsCosts();
}

// Does not call Flush, so the credit, scores and board of an open move remain in memory.
void GameDataController::SaveAllState() {
    if (shell) shell->SavePacingClocks();
    PlayerPrefs::Save();
}

void GameDataController::OnApplicationPause(bool ispaused) {
    LocalNotificationController* n = notifications.get();
    if (ispaused) {
        SaveAllState();
        if (n) n->SetNotification();
    } else if (n) {
        n->CancelAllNotifications();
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
    // Starts from the balance shown, and the setter adds the flight back: 105 owned with 5 flying
    // and a price of 20 gives 80 shown and 85 owned. The price is widened before it is negated, so
    // the negation cannot overflow. Nothing here checks that the balance suffices;
    // IsCreditEnoughForUsingBooster does.
    credit(rules::SaturatingAdd(credit(), -static_cast<int64_t>(BoosterOf(button).price)));
}

bool GameDataController::IsCreditEnoughForUsingBooster(BoosterButtons button) {
    const BoosterInfo info = BoosterOf(button);
    Debug::Log(std::to_string(info.price) + "-" + std::to_string(credit()));
    // The level is tested before the price, so a locked booster names its level even when the
    // player could pay. An unlock level of 5 refuses level 4 and admits level 5.
    if (_state.level.level < info.unlockLevel) {
        ShowReachLevelText(info.unlockLevel, info.name);
        return false;
    }
    // Compares with the balance shown, so coins still in flight cannot be spent yet.
    if (credit() >= info.price) return true;
    if (shell) {
        if (shell->EndOfGamePanelShown()) shell->CloseEndOfGamePanel();
        shell->OpenShop();
    }
    return false;
}

void GameDataController::ShowReachLevelText(int level, const std::string& boosterName) {
    Text* text = shell ? shell->ReachLevelText() : nullptr;
    if (!text) return;
    Node* n = text->node();
    // Stops a showing that is still running; its closing step would otherwise hide the text just
    // put up.
    DOKill(n);
    LocalizationController* loc = localization.get();
    // The sentence is built in reading order; Arabic is drawn in its display form.
    text->text = loc ? LocalizationController::Displayed(loc->getReachXLevelText(level, boosterName)) : "";
    if (loc) text->language = loc->DrawnLanguage();
    n->SetActive(true);
    n->localScale = Vec3::zero();
    // Grows for 0.35 s, stays for 1 s and shrinks for 0.35 s, about 1.7 s in all, then switches
    // the node off.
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

// Once the level has been reached the answer stays true, even if a new game lowers the level or
// the tunable threshold rises later.
bool GameDataController::IsLevelInterstitialShow() {
    if (PlayerPrefs::HasKey("IsLevelInterstitialShow")) return true;
    if (_state.level.level >= Tunables::LevelUpInterstitalShowIndex()) {
        PlayerPrefs::SetInt("IsLevelInterstitialShow", 1);
        return true;
    }
    return false;
}

}  // namespace vimo
