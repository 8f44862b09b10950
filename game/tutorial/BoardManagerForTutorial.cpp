/*
 * Runs the lessons as coroutines chosen by stepNumber. Each lesson clears the board, drops its
 * balls in from the top row and fades its two text lines in. After a merge the trace starts
 * ResetBoardAfterSwipe, which lets the balls fall and then counts what is left to decide whether
 * to advance, wait or deal again. BoardItems is the live grid shared by the trace, the fall and
 * the count, so a change to it must keep all three in step. Start has to size that grid and read
 * the slot positions before a ball can be placed.
 */
#include "game/tutorial/BoardManagerForTutorial.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"
#include "game/tutorial/BoardItem1.h"

namespace vimo {

namespace {
constexpr float kLineFade = 0.35f;
constexpr float kDropIn = 0.35f;
}  // namespace

void BoardManagerForTutorial::Awake() {
    SingletonBehaviour<BoardManagerForTutorial>::Awake();
    // The base Awake may have marked this object for destruction; in that case the global input
    // setting is left alone.
    if (destroyRequested()) return;
    Input::setMultiTouchEnabled(false);
}

// The order matters. Colours go onto the prefab before it is cloned so that the clone and the
// balls made from it carry them, and the grid and slot positions exist before the first lesson
// places balls.
void BoardManagerForTutorial::Start() {
    setBoardColors();
    BoardItems.assign(static_cast<size_t>(std::max(row, 0)),
                      std::vector<BoardItem1*>(static_cast<size_t>(std::max(column, 0)), nullptr));
    if (BoardItemPrefab) {
        BoardItemPrefabClone = runtime().Instantiate(BoardItemPrefab, BoardItemPrefab->parent());
        BoardItemPrefabClone->setName(BoardItemPrefab->name() + "(Clone)");
    }
    // The lines begin fully transparent, so the lesson's fade-in starts from nothing.
    for (Text* line : {UpperText, LoverText})
        if (line) line->color.a = 0;
    setBoardLocations();
    ClearBoard(true);
    StartCoroutine(FirstStep());
    // The locator captures nothing and finds the board through the singleton at each call. It
    // answers with the marker's position(), whereas SlotPosition gives the local position used for
    // moving balls.
    locator_.centre = [](int r, int c) -> std::optional<Vec2> {
        auto* board = instance.get();
        if (!board || r < 0 || c < 0 || r >= board->row || c >= board->column) return std::nullopt;
        const size_t marker = static_cast<size_t>(r * board->column + c);
        if (marker >= board->BoardLocationsObjects.size() || !board->BoardLocationsObjects[marker])
            return std::nullopt;
        return board->BoardLocationsObjects[marker]->position().xy();
    };
    runtime().SetService<InputScript::SlotLocator>(&locator_);
}

void BoardManagerForTutorial::OnDestroy() {
    // The service is withdrawn only if it is still this board's locator, so one registered by
    // another owner stays in place. Leaving our own registered would keep a pointer into a
    // destroyed object.
    if (runtime().GetService<InputScript::SlotLocator>() == &locator_)
        runtime().SetService<InputScript::SlotLocator>(nullptr);
}

int BoardManagerForTutorial::ThemeIndex() const {
    if (themes.empty()) return -1;
    // The stored index is held inside the list: with five themes, the default 7 becomes 4.
    return std::clamp(PlayerPrefs::GetInt("Theme", 7), 0, static_cast<int>(themes.size()) - 1);
}

void BoardManagerForTutorial::setBoardColors() {
    const int t = ThemeIndex();
    auto* ball = BoardItemPrefab ? BoardItemPrefab->GetComponent<BoardItem1>() : nullptr;
    if (t < 0 || !ball) return;
    const Theme& theme = themes[static_cast<size_t>(t)];
    ball->color2 = theme.Ball_2;
    ball->color4 = theme.Ball_4;
    ball->color8 = theme.Ball_8;
    ball->color16 = theme.Ball_16;
    ball->color32 = theme.Ball_32;
}

void BoardManagerForTutorial::setBoardLocations() {
    if (BacboardPanel) {
        // Read the cells where the layout puts them, then keep them there.
        LayoutRebuilder::ForceRebuildLayoutImmediate(BacboardPanel);
        if (auto* grid = BacboardPanel->GetComponent<GridLayout>()) grid->setEnabled(false);
    }
    BoardLocations.assign(static_cast<size_t>(std::max(row, 0)),
                          std::vector<Vec2>(static_cast<size_t>(std::max(column, 0))));
    for (int i = 0; i < row; ++i)
        for (int j = 0; j < column; ++j) {
            // Markers are stored row by row. With four columns, slot [1, 2] is marker 1 * 4 + 2 =
            // 6. A slot without a marker keeps its default position.
            const size_t marker = static_cast<size_t>(i * column + j);
            if (marker < BoardLocationsObjects.size() && BoardLocationsObjects[marker])
                BoardLocations[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                    BoardLocationsObjects[marker]->localPosition().xy();
        }
}

// A slot outside the stored positions yields a default Vec2 instead of an error, so callers that
// need a real slot check InGrid first.
Vec2 BoardManagerForTutorial::SlotPosition(int r, int c) const {
    if (r < 0 || c < 0 || r >= static_cast<int>(BoardLocations.size()) ||
        c >= static_cast<int>(BoardLocations[static_cast<size_t>(r)].size()))
        return {};
    return BoardLocations[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

void BoardManagerForTutorial::FadeLines(float alpha) {
    for (Text* line : {UpperText, LoverText}) {
        if (!line) continue;
        // A fade still running from the clearing must not fight the lesson's fade-in.
        DOTween::Kill(line);
        DOFade(line, alpha, kLineFade).SetEase(Ease::Linear);
    }
}

void BoardManagerForTutorial::SetLines(const char* upperKey, const char* lowerKey) {
    LocalizationController* loc = localization.get();
    auto set = [loc](Text* line, const char* key) {
        if (!line) return;
        // The alpha is put back after the text is applied, so changing the wording cannot disturb
        // a fade. Without a localization controller the key itself is shown.
        const float alpha = line->color.a;
        if (loc)
            loc->ApplyTo(*line, key, "");
        else
            line->text = key;
        line->color.a = alpha;
    };
    set(UpperText, upperKey);
    set(LoverText, lowerKey);
}

// Despite its name, skiptext set to true fades the lines out, and false leaves them on screen.
// Balls are removed in both cases.
void BoardManagerForTutorial::ClearBoard(bool skiptext) {
    if (skiptext) FadeLines(0.f);
    for (auto& rowItems : BoardItems)
        for (BoardItem1*& b : rowItems) {
            if (b && !b->node()->destroyRequested()) runtime().Destroy(b->node());
            b = nullptr;
        }
    // A ball placed by a lesson is in this list as well as in BoardItems. The destroyRequested
    // test keeps the ones handled by the loop above from being destroyed twice.
    for (const Ref<Node>& n : BoardLocationsObjectsRemove)
        if (n && !n->destroyRequested()) runtime().Destroy(n.get());
    BoardLocationsObjectsRemove.clear();
}

// Places one ball of a lesson. It needs the cloned template and a slot inside the grid, and
// otherwise does nothing. The caller clears the board first, because an occupied slot would simply
// be overwritten.
void BoardManagerForTutorial::generateBoardItemAndSetBoard(int r, int c, int32_t amount) {
    if (!BoardItemPrefabClone || !InGrid(r, c)) return;
    Node* n = runtime().Instantiate(BoardItemPrefabClone, nullptr);
    auto* ball = n->GetComponent<BoardItem1>();
    if (!ball) {
        runtime().Destroy(n);
        return;
    }
    ball->row = r;
    ball->column = c;
    ball->amount = amount;
    n->setName("BoardItem_" + std::to_string(r) + "_" + std::to_string(c));
    n->SetParent(BoardPanel, false);
    n->localScale = Vec3::one();
    n->SetActive(true);
    // The repaint reads amount, so it comes after the fields are filled in.
    ball->setAmountAndUI();
    // The ball starts at the top slot of its column and drops to its own. On four rows, a ball for
    // [0, 1] starts at [3, 1]. The grid holds it at its final slot from the start, while it is
    // still falling.
    n->setLocalPosition(Vec3(SlotPosition(row - 1, c)));
    DOLocalMove(n, Vec3(SlotPosition(r, c)), kDropIn).SetEase(Ease::OutBounce);
    BoardItems[static_cast<size_t>(r)][static_cast<size_t>(c)] = ball;
    BoardLocationsObjectsRemove.push_back(n);
}

// ---- lessons --------------------------------------------------------------------------------------

Routine BoardManagerForTutorial::FirstStep() {
    co_await WaitSeconds(1.f);
    ClearBoard(true);
    SetLines("tut_text_1", "tut_text_2");
    // Two neighbouring 2s merge into the single 4 that CheckFirstStep waits for.
    generateBoardItemAndSetBoard(0, 1, 2);
    generateBoardItemAndSetBoard(0, 2, 2);
    FadeLines(1.f);
}

Routine BoardManagerForTutorial::SecondStep() {
    ClearBoard(true);
    co_await WaitSeconds(1.f);
    SetLines("tut_text_3", "tut_text_4");
    // The 8 sits above one of the 4s. Merging the 4s gives a second 8, and merging the two 8s
    // gives the 16 that CheckSecondStep waits for.
    generateBoardItemAndSetBoard(1, 1, 8);
    generateBoardItemAndSetBoard(0, 1, 4);
    generateBoardItemAndSetBoard(0, 2, 4);
    FadeLines(1.f);
}

// Fills the three lower rows of four columns, 3 * 4 = 12 balls, and leaves the fourth row of the
// default grid empty.
void BoardManagerForTutorial::PlaceTwelveTwos() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) generateBoardItemAndSetBoard(r, c, 2);
}

// Serves both the first showing and a retry. With true the old lines fade out and a second passes
// before the balls drop; with false the lines stay and the new balls come after one frame.
Routine BoardManagerForTutorial::ThirdStep(bool skiptext) {
    ClearBoard(skiptext);
    Debug::Log("cleared");
    co_await NextFrame();
    if (skiptext) co_await WaitSeconds(1.f);
    PlaceTwelveTwos();
    SetLines("tut_text_5", "tut_text_6");
    FadeLines(1.f);
}

// Builds a fresh copy of the grid for the rules, so working on it does not touch the balls. The
// rules use a square grid, so its side is the larger of row and column, capped at kMaxSide; empty
// slots keep the grid's default.
rules::Puzzle BoardManagerForTutorial::PuzzleNow() const {
    rules::Puzzle p;
    p.grid.side = std::clamp(std::max(row, column), 0, board::kMaxSide);
    for (int r = 0; r < std::min(row, p.side()); ++r)
        for (int c = 0; c < std::min(column, p.side()); ++c)
            if (BoardItem1* b = ItemAt(r, c)) p.grid.at(r, c) = b->amount;
    return p;
}

Routine BoardManagerForTutorial::ResetBoardAfterSwipe() {
    // The game's gravity on the tutorial grid; the lessons never refill.
    board::Grid grid = PuzzleNow().grid;
    if (grid.side < 1) co_return;
    const board::FallPlan plan = board::PlanFall(grid);
    // The plan comes from a snapshot taken before any ball moves, and each move then looks up its
    // ball in the live grid.
    for (const board::FallMove& m : plan.Moves())
        if (BoardItem1* b = ItemAt(m.from.row, m.from.column)) b->MoveDown(m.to.row, m.to.column);
    // The balls get half a second to fall before the lesson is judged.
    co_await WaitSeconds(0.5f);
    CheckStepIsFinis();
}

// With exactly one ball left, lastValue is that ball's value, which is how the lesson checks use
// it.
BoardManagerForTutorial::Census BoardManagerForTutorial::CountBalls() const {
    Census census;
    for (int r = 0; r < row; ++r)
        for (int c = 0; c < column; ++c)
            if (BoardItem1* b = ItemAt(r, c)) {
                ++census.count;
                census.lastValue = b->amount;
            }
    return census;
}

// Once stepNumber is 4, after the last lesson or a skip, the default branch applies and a late
// fall can no longer start another lesson.
void BoardManagerForTutorial::CheckStepIsFinis() {
    switch (stepNumber) {
        case 1:
            CheckFirstStep();
            break;
        case 2:
            CheckSecondStep();
            break;
        case 3:
            CheckThirdStep();
            break;
        default:
            break;
    }
}

void BoardManagerForTutorial::CheckFirstStep() {
    const Census c = CountBalls();
    if (c.count != 1 || c.lastValue != 4) return;
    stepNumber = 2;
    StartCoroutine(SecondStep());
}

// After the first of the two merges, two 8s remain, so the count is 2 and the lesson simply waits
// for the next move.
void BoardManagerForTutorial::CheckSecondStep() {
    const Census c = CountBalls();
    if (c.count != 1 || c.lastValue != 16) return;
    stepNumber = 3;
    third = StartCoroutine(ThirdStep(true));
}

// This lesson allows one move. Merging just two of the 2s leaves eleven balls, so the board is
// dealt again with the text left in place.
void BoardManagerForTutorial::CheckThirdStep() {
    const Census c = CountBalls();
    if (c.count == 1 && c.lastValue == 16) {
        stepNumber = 4;
        // Set here too, so that tapping the skip button during the closing second does not start a
        // second scene change.
        leaving_ = true;
        StartCoroutine(GotoMainGame());
        return;
    }
    // The previous deal is stopped before its handle is replaced; otherwise two deals could both
    // place balls.
    if (third) StopCoroutine(third);
    third = StartCoroutine(ThirdStep(false));
}

Routine BoardManagerForTutorial::GotoMainGame() {
    ClearBoard(true);
    // The second of waiting covers the 0.35 second fade of the lines.
    co_await WaitSeconds(1.f);
    runtime().LoadScene("Main");
}

void BoardManagerForTutorial::main() {
    if (auto* sound = soundManager.get()) sound->PlayButtonClick();
    // Once leaving, a second tap changes nothing; a lesson still waiting to place its balls is
    // stopped so that nothing lands on the board while the scene is closing.
    if (leaving_) return;
    leaving_ = true;
    stepNumber = 4;
    // Stopping comes before starting, or the routine that opens the main scene would be stopped as
    // well.
    StopAllCoroutines();
    StartCoroutine(GotoMainGame());
}

}  // namespace vimo
