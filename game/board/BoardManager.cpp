/*
 * Keeps two pictures of the board in step: the rules' puzzle with values and coins, and
 * BoardItems, the table of the balls drawn for them. Changes made here go to the puzzle first;
 * then balls are moved, dropped in or destroyed to match, and SavePuzzleState stores the result.
 * ResumeGame enters play, either from the saved board or through PlayNewGame, and needs the size
 * that Start applied. Boosters work in two steps: a button switches the game state, and a later
 * touch on the board carries the booster out. Slot positions come from tables that
 * InitBoardLocations must fill before balls are placed.
 */
#include "game/board/BoardManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/board/BoardItem.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceManager.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/common/Theme.h"
#include "game/rules/CoinRule.h"
#include "game/rules/Puzzle.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/analytics/FirebaseController.h"
#include "services/consent/PeltaGdprManager.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
using Tunables = FirebaseRemoteConfigController;
Runtime* s_counterReset = nullptr;

}  // namespace

GameDataController* BoardManager::Data() const { return gameData.get(); }
// Without game data the board works on its own detached puzzle, so callers get a usable reference
// either way.
rules::Puzzle& BoardManager::puzzle() {
    GameDataController* d = gameData.get();
    return d ? d->puzzle() : detached_;
}
const rules::Puzzle& BoardManager::puzzle() const {
    const GameDataController* d = gameData.get();
    return d ? d->puzzle() : detached_;
}
GameState BoardManager::State() const { return gameData ? gameData->gamestate() : GameState::Paused; }
void BoardManager::SetState(GameState s) {
    if (gameData) gameData->SetGameState(s);
}
SoundManager* BoardManager::Sound() const { return soundManager.get(); }
// With no localization the key itself is shown as the text.
std::string BoardManager::Localized(const std::string& key) const {
    return localization ? localization->GetLocalizedValue(key) : key;
}
bool BoardManager::RewardedBooster() const { return shell && shell->BoosterFromRewardedVideo(); }
int BoardManager::CurrentLevel() const { return levelManager ? levelManager->CurrentLevel() : 1; }

// Names the absent ones among five collaborators. The methods here go on without them and simply
// do less, so this list is where a gap in the wiring shows; an empty list means all five are set.
std::vector<std::string> BoardManager::MissingCollaborators() const {
    std::vector<std::string> missing;
    if (!gameData) missing.push_back("gameData");
    if (!levelManager) missing.push_back("levelManager");
    if (!soundManager) missing.push_back("soundManager");
    if (!localization) missing.push_back("localization");
    if (!shell) missing.push_back("shell");
    return missing;
}

// ---- start-up ---------------------------------------------------------------------------------------

void BoardManager::Awake() {
    SingletonBehaviour<BoardManager>::Awake();
    // The base class may have asked for this object to be destroyed; such an object must not
    // change the shared input setting or register the reset.
    if (destroyRequested()) return;
    // One finger drives the board: a second one would start a second path.
    EventSystem::Of(runtime()).multiTouchEnabled = false;
    // The spawn count lives as long as the program; a runtime torn down ends that life.
    ResetOnTeardown(s_counterReset, [] { coinCounter = 0; });
}

void BoardManager::Start() {
    if (ShopButton && Data())
        if (auto* label = ShopButton->node()->GetComponentInChildren<Text>(true))
            label->text = std::to_string(Data()->credit());
    if (BoardItemPrefab) {
        // The balls are made from this inactive copy, and SetBallSize resizes it, so the prefab
        // itself keeps its own size. It has to exist before InitBoardSize, which sets the first
        // ball size on it.
        BoardItemPrefabClone = runtime().Instantiate(BoardItemPrefab, BoardItemPrefab->parent());
        BoardItemPrefabClone->SetActive(false);
    }
    int size = PlayerPrefs::GetInt("boardSize", 5);
    if (size != 5 && size != 4) {
        // A size the game never stores would leave an empty board that cannot be played.
        Debug::LogError("stored boardSize " + std::to_string(size) + " is neither 5 nor 4; playing 5x5");
        size = 5;
    }
    InitBoardSize(size);
    // The container's anchors decide how wide the grids are, and InitBoardLocations works out
    // cells from that width, so this comes first.
    SetBoardContainer();
    InitBoardLocations();
}

// Forgets the balls without destroying their nodes; ClearBoard removes those first. The puzzle is
// emptied too, so a saved board has to be loaded after this call, not before.
void BoardManager::AllocateBoardItems() {
    BoardItems.assign(static_cast<size_t>(std::max(0, row)),
                      std::vector<BoardItem*>(static_cast<size_t>(std::max(0, column)), nullptr));
    // An emptied view shows an emptied board of its size; the numbers of the game stay.
    rules::ClearBoard(puzzle(), row);
}

// Resizes only the template: balls made later take the new size, those already on the board keep
// theirs.
void BoardManager::SetBallSize(float size, float coinSize) {
    if (!BoardItemPrefabClone) return;
    BoardItemPrefabClone->sizeDelta = {size, size};
    if (Node* c = BoardItemPrefabClone->Find("coin")) c->sizeDelta = {coinSize, coinSize};
}

// Changes the label, the row and column counts, the ball size and the enum together, so that they
// cannot disagree. Any size but 5 or 4 changes nothing. The table of balls is not resized here;
// the callers do that with AllocateBoardItems.
void BoardManager::ApplySize(int size) {
    if (size != 5 && size != 4) return;
    if (BoardSizeText) BoardSizeText->text = size == 5 ? "5x5" : "4x4";
    row = column = size;
    SetBallSize(size == 5 ? BallSizeFor5 : BallSizeFor4, size == 5 ? 45.f : 60.f);
    boardSize = size == 5 ? BoardSize::_5X5 : BoardSize::_4X4;
}

void BoardManager::InitBoardSize(int size) {
    if (size != 5 && size != 4)
        Debug::LogError("stored boardSize " + std::to_string(size) +
                        " is neither 5 nor 4; the board keeps its size");
    ApplySize(size);
    AllocateBoardItems();
    PlayerPrefs::SetInt("boardSize", size);
}

void BoardManager::ToogleBoardSize() {
    if (auto* s = Sound()) s->PlayButtonClick();
    if (!boardSizes.empty()) {
        auto it = std::find(boardSizes.begin(), boardSizes.end(), boardSize);
        // Steps through the list and wraps round: with 5x5 and 4x4 listed and 4x4 in use, the next
        // one is 5x5. A size missing from the list also leads to the first entry.
        BoardSize next =
            (it == boardSizes.end() || it + 1 == boardSizes.end()) ? boardSizes.front() : *(it + 1);
        // An enum value that is neither of the two gives 0, and the current size then stays.
        const int size = next == BoardSize::_5X5 ? 5 : next == BoardSize::_4X4 ? 4 : 0;
        if (size) {
            ApplySize(size);
            PlayerPrefs::SetInt("boardSize", size);
        }
    }
    AllocateBoardItems();
}

void BoardManager::SetBoardButtonColors() {
    // The size in use wears the shop button's colours, so its arrow stands out on the selector;
    // the other one is greyed.
    const Theme* theme = shell ? shell->CurrentTheme() : nullptr;
    auto grey = [](Button* b) {
        if (!b) return;
        if (auto* img = b->GetComponent<Image>()) img->color = {0.5f, 0.5f, 0.5f, 1};
        if (auto* t = b->node()->GetComponentInChildren<Text>(true))
            t->color = {151 / 255.f, 151 / 255.f, 151 / 255.f, 1};
    };
    // Without a theme the button in use keeps the colours it has, while the other is greyed all
    // the same.
    auto lit = [theme](Button* b) {
        if (!b || !theme) return;
        if (auto* img = b->GetComponent<Image>()) img->color = theme->MainMenuShopButtonBackground;
        if (auto* t = b->node()->GetComponentInChildren<Text>(true)) t->color = theme->MainMenuShopButtonIcon;
        // A button drawn as an icon shows its arrow where another shows its text.
        if (Node* icon = b->node()->Find("Icon"))
            if (auto* img = icon->GetComponent<Image>()) img->color = theme->MainMenuShopButtonIcon;
    };
    if (boardSize == BoardSize::_5X5) {
        grey(_4X4Button);
        lit(_5X5Button);
    } else {
        grey(_5X5Button);
        lit(_4X4Button);
    }
    if (theme && _4X4Button)
        if (Node* mark = _4X4Button->node()->Find("newImage"))
            if (auto* img = mark->GetComponent<Image>()) img->color = theme->MainMenuPlayButtonBackground;
}

void BoardManager::SetBoardContainer() {
    if (BoardLocationsObjects4X4.empty() || !BoardLocationsObjects4X4[0]) return;
    Node* grid = BoardLocationsObjects4X4[0]->parent();
    Node* container = grid ? grid->parent() : nullptr;
    if (!container) return;
    // The shape of the canvas the board is drawn on, which is the screen's on a phone. A wider window
    // shows a letterboxed portrait canvas, where the board keeps the phone's width.
    const Canvas* canvas = Canvas::RootOf(container);
    const Vec2 shape = canvas
                           ? canvas->size()
                           : Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The floor of 1 keeps a canvas of no height from dividing by zero.
    const float aspect = shape.x / std::max(1.f, shape.y);
    // A 1080 by 1920 canvas has the shape 0.56 and gets margins of 2%, leaving 96% of the width.
    // One of 768 by 1024 has 0.75 and gets 20% on each side, leaving 60%.
    const float lo = aspect > 0.7f ? 0.2f : 0.02f;
    container->anchorMin = {lo, 0};
    container->anchorMax = {1 - lo, 1};
}

// Lays out both grids, whichever size is in use, and reads the marker positions into one table per
// size. A missing marker leaves its slot at the default position.
void BoardManager::InitBoardLocations() {
    BoardLocations4X4.assign(4, std::vector<Vec2>(4));
    BoardLocations5X5.assign(5, std::vector<Vec2>(5));
    // Fits the cells to the grid's width and passes the cell size back as the ball size, so a ball
    // fills its slot. A grid node without a GridLayout keeps its layout and the old ball size, but
    // is still returned for the rebuild.
    auto layoutGrid = [](const std::vector<Node*>& markers, int side, float& ballSize) -> Node* {
        if (markers.empty() || !markers[0] || !markers[0]->parent()) return nullptr;
        Node* gridNode = markers[0]->parent();
        auto* grid = gridNode->GetComponent<GridLayout>();
        if (!grid) return gridNode;
        board::SlotGridGeometry g = board::SlotGrid(gridNode->rectSize().x, side);
        grid->cellSize = {g.cellSize, g.cellSize};
        grid->spacing = {g.spacing, g.spacing};
        ballSize = g.cellSize;
        return gridNode;
    };
    Node* g4 = layoutGrid(BoardLocationsObjects4X4, 4, BallSizeFor4);
    Node* g5 = layoutGrid(BoardLocationsObjects5X5, 5, BallSizeFor5);
    // The markers stand where the last layout put them until a rebuild runs, so it is forced now,
    // before their positions are read.
    if (g4) LayoutRebuilder::ForceRebuildLayoutImmediate(g4->parent() ? g4->parent() : g4);
    if (g5) LayoutRebuilder::ForceRebuildLayoutImmediate(g5->parent() ? g5->parent() : g5);
    auto read = [](const std::vector<Node*>& markers, int side, std::vector<std::vector<Vec2>>& table) {
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                // Markers are listed row by row: on a side of 5, row 1 and column 2 is marker 7. A
                // list that is too short just leaves later slots unset.
                size_t i = static_cast<size_t>(r * side + c);
                if (i < markers.size() && markers[i])
                    table[size_t(r)][size_t(c)] = markers[i]->localPosition().xy();
            }
    };
    read(BoardLocationsObjects4X4, 4, BoardLocations4X4);
    read(BoardLocationsObjects5X5, 5, BoardLocations5X5);
}

// Run it after InitBoardLocations, which may have changed the ball sizes used here. The pointer
// stays good when the tables are filled again, since they are assigned in place.
void BoardManager::setBoardLocations() {
    if (boardSize == BoardSize::_5X5) {
        BoardLocations = &BoardLocations5X5;
        SetBallSize(BallSizeFor5, 45);
    } else {
        BoardLocations = &BoardLocations4X4;
        SetBallSize(BallSizeFor4, 60);
    }
}

Vec2 BoardManager::SlotPosition(int r, int c) const {
    // Before setBoardLocations has chosen a table, the one for the current size is used. A slot
    // outside the table gives a default position instead of reading past the end.
    const auto* table = BoardLocations
                            ? BoardLocations
                            : (boardSize == BoardSize::_5X5 ? &BoardLocations5X5 : &BoardLocations4X4);
    if (r < 0 || c < 0 || size_t(r) >= table->size() || size_t(c) >= (*table)[size_t(r)].size()) return {};
    return (*table)[size_t(r)][size_t(c)];
}

// Null means either an empty slot or one outside the board; callers that must tell them apart have
// to check the range themselves.
BoardItem* BoardManager::ItemAt(int r, int c) const {
    if (r < 0 || c < 0 || size_t(r) >= BoardItems.size() || size_t(c) >= BoardItems[size_t(r)].size())
        return nullptr;
    return BoardItems[size_t(r)][size_t(c)];
}

void BoardManager::Vacate(int r, int c) {
    // A ball found by ItemAt also proves that the indices are in range. Neither the puzzle nor the
    // ball's node is touched.
    if (ItemAt(r, c)) BoardItems[size_t(r)][size_t(c)] = nullptr;
}

// Writes the slot and the ball's own row and column together. The slot the ball held before is not
// freed, so a caller that moves a ball must clear it; a null item empties the slot.
void BoardManager::Place(BoardItem* item, int r, int c) {
    if (r < 0 || c < 0 || size_t(r) >= BoardItems.size() || size_t(c) >= BoardItems[size_t(r)].size()) return;
    BoardItems[size_t(r)][size_t(c)] = item;
    if (item) item->row = r, item->column = c;
}

// Returned by value, so the move and hint checks work on a copy that later changes do not reach.
board::Grid BoardManager::Snapshot() const { return puzzle().grid; }

void BoardManager::ClearBoard() {
    // The loop takes the first child until none is left, so it counts on this form of Destroy
    // removing the node at once.
    if (BoardPanel)
        while (BoardPanel->childCount() > 0) runtime().Destroy(BoardPanel->GetChild(0), true);
    AllocateBoardItems();
}

// ---- new game and spawning --------------------------------------------------------------------------

void BoardManager::PlayNewGame() {
    const BoardShell* ui = shell.get();
    if (ui) {
        ui->ResetRewardedBoosterClaims(row);
        if (ui->NewGameQuestionShown()) {
            FirebaseController::SendFirebaseData("ce_restart_game_click");
            ui->CloseNewGameQuestion();
        }
        if (ui->EndOfGamePanelShown()) {
            FirebaseController::SendFirebaseData("ce_restart_end_game_click");
            ui->CloseEndOfGamePanel();
        }
    }
    if (PeltaGdprManager::_isInitialized) MyAdManager::ShowInterstitial();
    SetState(GameState::Playing);
    InitBoardLocations();
    // The order matters: the tables are filled, then chosen, and the old balls are gone before the
    // game's numbers are reset and new balls drop in.
    setBoardLocations();
    ClearBoard();
    ResetGamesState();
    if (ui) ui->UpdateScoreText();
    // A random start shifts where the coins fall in each new game. DrawSpawn counts up before it
    // tests, so a start of 4 makes the first ball the fifth in the count.
    coinCounter = runtime().random.Range(0, 9);
    StartCoroutine(FullBoardForNewGame());
    if (auto* levels = levelManager.get()) levels->InitLevel();
}

Routine BoardManager::FullBoardForNewGame() {
    setBoardLocations();
    Debug::Log("FullBoardForNewGame");
    co_await WaitSeconds(1.f);
    // The whole board is one refill of an empty one: one draw per slot, in row-major order.
    rules::Puzzle& state = puzzle();
    rules::ClearBoard(state, row);
    std::array<rules::Spawn, board::kMaxSlots> spawns{};
    const int slots = state.grid.slotCount();
    for (int i = 0; i < slots; ++i) spawns[size_t(i)] = DrawSpawn();
    rules::FallAndRefill(state, std::span(spawns.data(), size_t(slots)));
    // The puzzle is already full here; this only draws a falling ball for each of its slots.
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column; ++c) generateBoardItemAndSetBoard(r, c);
    SavePuzzleState();
    // SavePuzzleState leaves the list empty if it refused a board that was not whole, and the
    // maximum of an empty list must not be read.
    if (auto* d = Data(); d && !puzzleState.empty())
        d->HighsBoardItemScore = *std::max_element(puzzleState.begin(), puzzleState.end());
}

// Makes a ball that is already entered in slot [r, c], which must exist because the table is
// written without a range check. The caller still has to set its position, as
// LoadBoardFromSavedState does.
Node* BoardManager::CreateBall(int r, int c, int32_t value, bool coin) {
    if (!BoardItemPrefabClone) return nullptr;
    Node* ball = runtime().Instantiate(BoardItemPrefabClone, BoardPanel);
    ball->SetActive(true);
    auto* item = ball->GetComponent<BoardItem>();
    item->row = r;
    item->column = c;
    item->amount = value;
    item->hasCoin = coin;
    if (item->coin) item->coin->SetActive(coin);
    item->setAmountAndUI();
    ball->setName("BoardItem_" + std::to_string(r) + "_" + std::to_string(c));
    ball->localScale = Vec3::one();
    BoardItems[size_t(r)][size_t(c)] = item;
    return ball;
}

Node* BoardManager::InstantiateRandomBoardItem() {
    // Checked before the draw, so that a call that cannot make a ball does not use up a step of
    // the coin count.
    if (!BoardItemPrefabClone) return nullptr;
    const rules::Spawn spawn = DrawSpawn();
    return InstantiateBall(spawn.value, spawn.coin);
}

// Makes a ball that belongs to no slot yet; PlaceDroppedBall gives it one.
Node* BoardManager::InstantiateBall(int32_t value, bool coin) {
    if (!BoardItemPrefabClone) return nullptr;
    Node* ball = runtime().Instantiate(BoardItemPrefabClone, BoardPanel);
    ball->SetActive(true);
    auto* item = ball->GetComponent<BoardItem>();
    item->amount = value;
    item->hasCoin = coin;
    // Switched off for every new ball, since setAmountAndUI shows the coin of a ball that carries
    // one but does not hide it otherwise.
    if (item->coin) item->coin->SetActive(false);
    item->setAmountAndUI();
    return ball;
}

void BoardManager::generateBoardItemAndSetBoard(int r, int c) { DropInStateBall(r, c); }

// Draws what the puzzle holds at the slot, so the puzzle must be refilled first. A slot that is
// outside the board or still 0 gets no ball.
void BoardManager::DropInStateBall(int r, int c) {
    const rules::Puzzle& state = puzzle();
    if (!state.inside({r, c}) || state.value({r, c}) == 0) return;
    PlaceDroppedBall(InstantiateBall(state.value({r, c}), state.coin({r, c})), r, c);
}

void BoardManager::PlaceDroppedBall(Node* ball, int r, int c) {
    if (!ball) return;
    auto* item = ball->GetComponent<BoardItem>();
    item->row = r;
    item->column = c;
    ball->setName("BoardItem_" + std::to_string(r) + "_" + std::to_string(c));
    ball->SetParent(BoardPanel, false);
    ball->localScale = Vec3::one();
    ball->setLocalPosition(Vec3(SlotPosition(row - 1, c)));
    // MoveDown reads the row and column set above and picks its own start over the top slot,
    // replacing the position just given.
    item->MoveDown();
    BoardItems[size_t(r)][size_t(c)] = item;
}

rules::Spawn BoardManager::DrawSpawn() {
    rules::Spawn spawn;
    spawn.value = board::SpawnValue(runtime().random.Range(0, board::kSpawnDraws));
    // Every draw counts, coin or not, so the number of draws must match the number of balls
    // spawned; a spare draw would shift the coins that follow.
    ++coinCounter;
    spawn.coin = BallCarriesCoin(coinCounter, Tunables::CoinFrequency());
    return spawn;
}

Routine BoardManager::ResetBoardAfterSwipe() {
    // One draw per gap, in the order the gaps are refilled.
    rules::Puzzle& state = puzzle();
    std::array<rules::Spawn, board::kMaxSlots> spawns{};
    int gaps = 0;
    // Each comparison adds 1 for an empty slot and 0 for a full one, so three zeros on the board
    // make three draws.
    for (int i = 0; i < state.grid.slotCount(); ++i) gaps += state.grid.values[size_t(i)] == 0;
    for (int i = 0; i < gaps; ++i) spawns[size_t(i)] = DrawSpawn();
    const rules::FallResult fall = rules::FallAndRefill(state, std::span(spawns.data(), size_t(gaps)));
    // The puzzle has already fallen, but the balls still stand in their old slots, so each is
    // looked up where its move began. FallInto clears the old slot only if that ball still holds
    // it, which keeps a ball that moved in meanwhile.
    for (const board::FallMove& m : fall.plan.Moves())
        if (BoardItem* b = ItemAt(m.from.row, m.from.column)) b->MoveDown(m.to.row, m.to.column);
    int next = 0;
    for (const board::Slot& s : fall.plan.Refills()) {
        // Refills beyond the number really spawned have no value in the puzzle and get no ball.
        if (next++ >= fall.spawned) break;
        DropInStateBall(s.row, s.column);
    }
    co_await NextFrame();
    SavePuzzleState();
    // Started on its own and not awaited, so a caller waiting for this routine goes on as soon as
    // the board is full and stored.
    StartCoroutine(CheckGameIsOver());
}

// ---- saved board -------------------------------------------------------------------------------------

void BoardManager::SavePuzzleState() {
    const rules::Puzzle& state = puzzle();
    // Collected aside and handed over only when every slot has a value, so an early return leaves
    // the previous list whole.
    std::vector<int32_t> values;
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column; ++c) {
            const board::Slot s{r, c};
            if (!state.inside(s) || state.value(s) == 0) {
                // A board in the middle of a change is never written over the last whole one.
                Debug::LogError("SavePuzzleState: slot [" + std::to_string(r) + ", " + std::to_string(c) +
                                "] is empty; the saved board is kept");
                return;
            }
            values.push_back(state.value(s));
        }
    puzzleState = values;
    if (auto* d = Data()) d->StoreBoard();
}

// Moves a value stored under a key without a size to the key of the current size: on a 5x5 board
// PuzzleState becomes PuzzleState5. Type 1 is an integer, anything else a string. The old key is
// deleted, so the move happens once, and a value already under the new key is overwritten.
void BoardManager::MediationForPlayerPrefKeys(const std::string& key, int type) {
    if (!PlayerPrefs::HasKey(key)) return;
    const std::string target = key + std::to_string(row);
    if (type == 1)
        PlayerPrefs::SetInt(target, PlayerPrefs::GetInt(key, 0));
    else
        PlayerPrefs::SetString(target, PlayerPrefs::GetString(key, ""));
    PlayerPrefs::DeleteKey(key);
}

// Returns 0 when a saved board of the current size was read and -1 when there is none or it cannot
// be parsed. The lists are cleared first, so after -1 they are empty and ResumeGame starts a new
// game. The puzzle itself is not changed here.
int BoardManager::GetPuzzleState() {
    MediationForPlayerPrefKeys("BaseofCostInGame", 1);
    MediationForPlayerPrefKeys("PuzzleState", 0);
    MediationForPlayerPrefKeys("PuzzleStateStar", 0);
    puzzleState.clear();
    puzzleStateStar.clear();
    const std::string n = std::to_string(row);
    const std::string values = PlayerPrefs::GetString("PuzzleState" + n, "");
    if (values.empty()) return -1;
    const std::string flags = PlayerPrefs::GetString("PuzzleStateStar" + n, "");
    if (flags.empty()) return -1;
    board::SavedBoard saved = board::ParseSavedBoard(values, flags, row);
    if (!saved.ok()) {
        Debug::LogError("error while parsing gamestate :" + saved.error);
        return -1;
    }
    puzzleState = std::move(saved.values);
    puzzleStateStar = std::move(saved.coins);
    if (auto* d = Data()) d->HighsBoardItemScore = *std::max_element(puzzleState.begin(), puzzleState.end());
    return 0;
}

Routine BoardManager::LoadBoardFromSavedState() {
    // A list that does not fit the current size, or coins that do not match the values, would be
    // read out of range below.
    if (puzzleState.empty() || puzzleState.size() != size_t(row * column) ||
        puzzleStateStar.size() != puzzleState.size())
        co_return;
    if (auto* d = Data()) d->HighsBoardItemScore = *std::max_element(puzzleState.begin(), puzzleState.end());
    rules::Puzzle& state = puzzle();
    rules::ClearBoard(state, row);
    for (int i = 0; i < row; ++i)
        for (int j = 0; j < column; ++j) {
            // The board is square, so the row count serves as the width: row 2, column 3 of a 5x5
            // board is entry 13.
            const size_t k = size_t(i * row + j);
            state.grid.at(i, j) = puzzleState[k];
            state.coins[state.index({i, j})] = puzzleStateStar[k] == 1 ? 1 : 0;
        }
    // The balls drop in over the next frames: they show the board as it was loaded.
    const rules::Puzzle loaded = state;
    for (int i = 0; i < row; ++i) {
        for (int j = 0; j < column; ++j) {
            Node* ball = CreateBall(i, j, loaded.value({i, j}), loaded.coin({i, j}));
            if (!ball) continue;
            ball->setLocalPosition(Vec3(SlotPosition(row - 1, j) + Vec2(0, 150)));
            ball->GetComponent<BoardItem>()->Move();
        }
        // One row appears every tenth of a second. The puzzle was filled before the first wait, so
        // it is whole while the balls are still arriving.
        co_await WaitSeconds(0.1f);
    }
}

void BoardManager::ResetGamesState() {
    // The emptied board, score 0 and level 1 reach the store together.
    auto move = Data() ? std::optional(Data()->OpenMove()) : std::nullopt;
    rules::NewGame(puzzle());
    if (auto* d = Data()) {
        d->Score(0);
        d->StoreBoard();
    }
    // The lists of the last saved game go too, so LoadBoardFromSavedState cannot bring its balls
    // back.
    puzzleState.clear();
    puzzleStateStar.clear();
}

void BoardManager::ResumeGame() {
    MyAdManager::ShowBanner();
    InitBoardLocations();
    const BoardShell* ui = shell.get();
    if (auto* d = Data()) {
        d->InitScoreAndHighScore();
        d->SetRemoteConfig();
    }
    if (auto* s = Sound()) s->PlaySoundFx("start");
    if (ui) ui->EnterGameplay();
    // The saved board is read under the current row count. Reading it before the branch leaves the
    // values in the lists, where ClearBoard does not reach them although it empties the puzzle.
    if (GetPuzzleState() == -1) {
        PlayNewGame();
    } else {
        SetState(GameState::Playing);
        if (ui) ui->SetScoreTextFromSavedState();
        setBoardLocations();
        ClearBoard();
        StartCoroutine(LoadBoardFromSavedState());
    }
    if (ui) ui->SetBoosterButtonsCosts();
    MyAdManager::ShowInterstitial();
    if (auto* levels = levelManager.get()) levels->InitLevel();
    FirebaseController::SendFirebaseData(boardSize == BoardSize::_5X5 ? "ce_play_game_size_5"
                                                                      : "ce_play_game_size_4");
}

// ---- game over and hints ---------------------------------------------------------------------------

Routine BoardManager::CheckGameIsOver() {
    const board::MoveCheck result = board::CheckMoves(Snapshot());
    // Only a clear finding that no move is left ends the game; any other result of the check
    // leaves it running.
    if (result != board::MoveCheck::NoMove) co_return;
    Debug::Log("True game over");
    co_await NextFrame();
    GameOver();
}

void BoardManager::GameOver() {
    // Set before the test below, so even a repeated call leaves the game paused.
    SetState(GameState::Paused);
    // Two checks can end the same move (the fall's and the booster strip's); one game over.
    if (gameOverRunning_) return;
    gameOverRunning_ = true;
    StartCoroutine(GameOverAnimation());
}

Routine BoardManager::GameOverAnimation() {
    // Lowers the flag when the routine ends, and also if it is torn down in the middle of a wait,
    // so that a later game over is not blocked.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{gameOverRunning_};
    auto panelOpen = [this] {
        auto* levels = levelManager.get();
        return levels && levels->LevelFinishMenu && levels->LevelFinishMenu->activeSelf();
    };
    while (panelOpen()) co_await NextFrame();
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column - 1; ++c) {
            if (BoardItem* b = ItemAt(r, c)) b->Popup();
            co_await WaitSeconds(0.1f);
        }
    if (shell) shell->OpenEndOfGamePanel();
}

Routine BoardManager::CheckForHint() {
    // Half the animation time separates the two balls: 0.175 seconds with the fallback of 0.35.
    const float pause = (Data() ? Data()->AnimationDuration : 0.35f) * 0.5f;
    board::Hint hint = board::FindHorizontalHint(Snapshot());
    // An empty slot means the board is still changing, so no hint is given, not even a vertical
    // one.
    if (hint.result == board::HintSearch::EmptySlot) co_return;
    if (hint.result == board::HintSearch::None) {
        co_await NextFrame();
        // The vertical search runs a frame later on a fresh snapshot, since the board may have
        // changed in between.
        hint = board::FindVerticalHint(Snapshot());
        if (hint.result != board::HintSearch::Found) co_return;
    }
    if (BoardItem* a = ItemAt(hint.first.row, hint.first.column)) a->Popup();
    co_await WaitSeconds(pause);
    // Looked up again after the pause, because the second ball may be gone by then.
    if (BoardItem* b = ItemAt(hint.second.row, hint.second.column)) b->Popup();
}

// ---- boosters -----------------------------------------------------------------------------------------

void BoardManager::SendBoosterEvents(const std::string& name) const {
    const int n = PlayerPrefs::GetInt("boardSize", 5);
    FirebaseController::SendFirebaseData(
        board::SizedLevelName("c_booster_" + name + "_", n, "_level_", CurrentLevel()));
    FirebaseController::SendFirebaseData("c_booster_" + name);
}

void BoardManager::EnterBoosterMode(GameState mode, const char* instructionKey) {
    SetState(mode);
    if (shell) shell->ShowBoosterStrip(Localized(instructionKey), Localized("booster_return"));
}

void BoardManager::CancelBoosterMode() {
    SetState(GameState::Playing);
    if (shell) shell->HideBoosterStrip();
}

// The button works as a switch: the first press enters the mode, a second one leaves it, and in
// any other booster's mode it does nothing. Only the credit is checked here; ShuffleBoard takes
// the price.
void BoardManager::Shuffle() {
    if (auto* s = Sound()) s->PlayButtonClick();
    if (!Data() || !Data()->IsCreditEnoughForUsingBooster(BoosterButtons::Shuffle)) return;
    const GameState s = State();
    if (s == GameState::Playing || s == GameState::Paused)
        EnterBoosterMode(GameState::PausedForShuffle, "booster_shuffle");
    else if (s == GameState::PausedForShuffle)
        CancelBoosterMode();
}

// The same switch as Shuffle, for the merge mode; the tap on a ball then starts the merge.
void BoardManager::Collect() {
    if (auto* s = Sound()) s->PlayButtonClick();
    if (!Data() || !Data()->IsCreditEnoughForUsingBooster(BoosterButtons::Merge)) return;
    const GameState s = State();
    if (s == GameState::Playing || s == GameState::Paused)
        EnterBoosterMode(GameState::PausedForMerge, "booster_merge");
    else if (s == GameState::PausedForMerge)
        CancelBoosterMode();
}

void BoardManager::Swap() {
    // A use earned by a rewarded video enters the mode whatever the state and skips the credit
    // check.
    if (RewardedBooster()) {
        EnterBoosterMode(GameState::PausedForSwapTwo, "booster_swap");
        return;
    }
    if (!Data() || !Data()->IsCreditEnoughForUsingBooster(BoosterButtons::Swap)) return;
    const GameState s = State();
    if (s == GameState::Playing || s == GameState::Paused) {
        EnterBoosterMode(GameState::PausedForSwapTwo, "booster_swap");
    } else if (s == GameState::PausedForSwapTwo) {
        Debug::Log("disable ediliyor");
        CancelBoosterMode();
    }
}

void BoardManager::Hammer() {
    const bool rewarded = RewardedBooster();
    Debug::Log(rewarded ? "rewarded video hammer isfromrewarded true"
                        : "rewarded video hammer isfromrewarded false");
    // As with Swap, a rewarded use needs no credit. The price of a paid one is taken in
    // DeleteAfterShrink, once the ball is gone.
    if (rewarded) {
        EnterBoosterMode(GameState::PausedForDelete, "booster_delete");
        return;
    }
    if (!Data() || !Data()->IsCreditEnoughForUsingBooster(BoosterButtons::Delete)) return;
    const GameState s = State();
    if (s == GameState::Playing || s == GameState::Paused)
        EnterBoosterMode(GameState::PausedForDelete, "booster_delete");
    else if (s == GameState::PausedForDelete)
        CancelBoosterMode();
}

void BoardManager::ShuffleBoard() {
    if (State() == GameState::Paused) return;
    SendBoosterEvents("shuffle");
    // Stays open until the function returns, so the shuffled board and its price fall within one
    // move.
    auto move = Data() ? std::optional(Data()->OpenMove()) : std::nullopt;
    auto& rnd = runtime().random;
    std::array<rules::ShuffleDraw, 149> draws;
    for (rules::ShuffleDraw& draw : draws) {
        draw.a = {rnd.Range(0, row), rnd.Range(0, column)};
        draw.b = {rnd.Range(0, row), rnd.Range(0, column)};
    }
    rules::Puzzle& puzzle = this->puzzle();
    const rules::ShuffleResult shuffled = rules::ShuffleBalls(puzzle, draws, 0);
    // A copy is needed because the loop overwrites slots whose old balls it still has to hand on.
    const std::vector<std::vector<BoardItem*>> before = BoardItems;
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column; ++c) {
            // The origin tells which slot the ball now at [r, c] came from, so the balls follow
            // the same shuffle as the puzzle's values and coins.
            const board::Slot from = board::SlotOf(shuffled.origin[puzzle.index({r, c})], row);
            BoardItem* item = before[size_t(from.row)][size_t(from.column)];
            BoardItems[size_t(r)][size_t(c)] = item;
            if (item) item->row = r, item->column = c;
        }
    // The balls start moving only after all of them have their new row and column, which
    // MoveForShuffle reads.
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column; ++c)
            if (BoardItem* item = ItemAt(r, c)) item->MoveForShuffle();
    if (auto* d = Data()) d->UpdateCreditAfterUsingBooster(BoosterButtons::Shuffle);
    SavePuzzleState();
    CancelBoosterMode();
}

void BoardManager::DeleteBoardItem(BoardItem* g) {
    // A second tap while the ball shrinks (or on a ball no longer on the board) does nothing:
    // one use, one ball, one charge.
    if (!g || boosterMoveRunning_ || ItemAt(g->row, g->column) != g) return;
    boosterMoveRunning_ = true;
    SendBoosterEvents("delete");
    // The price is charged when the ball has gone (a rewarded use charges none).
    rules::DeleteBall(puzzle(), {g->row, g->column}, 0);
    // The slot is emptied in both the puzzle and the table before the ball shrinks, so a lookup no
    // longer finds it while its node is still visible.
    BoardItems[size_t(g->row)][size_t(g->column)] = nullptr;
    if (auto* s = Sound()) s->PlaySoundFx("pop");
    // The routine runs on the board, not on the ball it destroys.
    StartCoroutine(DeleteAfterShrink(g));
}

Routine BoardManager::DeleteAfterShrink(BoardItem* g) {
    BoosterMoveGuard running{boosterMoveRunning_};
    auto move = Data() ? std::optional(Data()->OpenMove()) : std::nullopt;
    // The reference shows after the wait whether the ball still exists; the raw node pointer could
    // not tell.
    Ref<BoardItem> ball(g);
    Node* n = g->node();
    co_await DOScale(n, 0.f, 0.4f).SetEase(Ease::InBack);
    // Whoever destroyed the ball meanwhile owns the rest; nothing here acts on it again.
    if (BoardItem* alive = ball.get()) runtime().Destroy(alive->node());
    // Waits until the gap is refilled and the board stored, so that play does not resume on a
    // board with a hole.
    co_await WaitForRoutine(StartCoroutine(ResetBoardAfterSwipe()));
    SetState(GameState::Playing);
    // Asked before EndRewardedBooster, while the rewarded use is still running; afterwards the
    // answer could differ and the ball be charged for.
    if (!RewardedBooster())
        if (auto* d = Data()) d->UpdateCreditAfterUsingBooster(BoosterButtons::Delete);
    if (shell) shell->EndRewardedBooster();
    // Closed by hand, after the refill and the charge but before the strip is hidden; left alone,
    // it would stay open until the routine ends.
    move.reset();
    running.release();
    if (shell) shell->HideBoosterStrip();
}

}  // namespace vimo
