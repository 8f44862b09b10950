#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RadialLayout.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

struct LayoutTest : ::testing::Test {
    World world;
    Node* root = world.canvas()->node();
};

}  // namespace

// The board's slot markers: a square grid panel of width w, cells w*3/16 with a third of that as
// spacing, filled from the lower left, so marker r*4+c is slot [r, c] with row 0 at the bottom.
TEST_F(LayoutTest, GridPlacesTheBoardMarkersRowZeroAtTheBottom) {
    Node* panel = world.runtime.CreateNode("Grid4", root);
    panel->sizeDelta = {800, 800};
    for (int i = 0; i < 16; ++i) world.runtime.CreateNode("m" + std::to_string(i), panel);
    auto* grid = panel->AddComponent<GridLayout>();
    float cell = 800.f * 3 / 16;
    grid->cellSize = {cell, cell};
    grid->spacing = {cell / 3, cell / 3};
    grid->startCorner = GridLayout::Corner::LowerLeft;
    grid->childAlignment = TextAnchor::MiddleCenter;
    grid->constraint = GridLayout::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    grid->ForceUpdate();
    float step = cell * 4 / 3;
    float first = -1.5f * step;  // four cells and three gaps centred on the panel
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE("slot " + std::to_string(r) + "," + std::to_string(c));
            Node* m = panel->GetChild(r * 4 + c);
            ExpectNear(m->localPosition().xy(), {first + step * c, first + step * r});
            ExpectNear(m->rectSize(), {cell, cell});
        }
}

// The grid puts its children back in their cells every frame, so balls live in a sibling container
// and take their slots from the markers' world positions, before the first frame too.
TEST_F(LayoutTest, BallsBesideTheGridFollowTheMarkersAndStayWhereTheyAreMoved) {
    Node* board = world.runtime.CreateNode("Board", root);
    board->sizeDelta = {800, 800};
    board->anchoredPosition = {0, -200};
    Node* panel = world.runtime.CreateNode("Grid4", board);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    for (int i = 0; i < 16; ++i) world.runtime.CreateNode("m" + std::to_string(i), panel);
    auto* grid = panel->AddComponent<GridLayout>();
    grid->cellSize = {150, 150};
    grid->spacing = {50, 50};
    grid->startCorner = GridLayout::Corner::LowerLeft;
    grid->childAlignment = TextAnchor::MiddleCenter;
    grid->constraint = GridLayout::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    Node* balls = world.runtime.CreateNode("Balls", board);
    balls->anchorMin = {0, 0};
    balls->anchorMax = {1, 1};
    Node* ball = world.runtime.CreateNode("Ball", balls);
    ball->sizeDelta = {150, 150};

    LayoutRebuilder::ForceRebuildLayoutImmediate(board);  // a scene builder reading slots at once
    Node* slot5 = panel->GetChild(5);                     // row 1, column 1
    ball->setPosition(slot5->position());
    world.Frames(3);
    ExpectNear(World::ScreenCenter(ball), World::ScreenCenter(slot5));
    ExpectNear(World::ScreenCenter(slot5), {540 - 100, 960 - 200 - 100});

    Node* slot6 = panel->GetChild(6);
    DOMove(ball, slot6->position(), 0.2f);
    world.Step(0.5f);
    ExpectNear(World::ScreenCenter(ball), World::ScreenCenter(slot6));

    slot6->anchoredPosition += Vec2{30, 30};  // a marker itself cannot be moved
    world.Frames(1);
    ExpectNear(World::ScreenCenter(slot6), World::ScreenCenter(ball));
}

TEST_F(LayoutTest, GridCornersAxesAndInactiveChildren) {
    struct Case {
        const char* name;
        GridLayout::Corner corner;
        GridLayout::Axis axis;
        Vec2 second;  // where child 1 goes, as (column, row from the top)
    };
    const Case cases[] = {
        {"upper left, rows", GridLayout::Corner::UpperLeft, GridLayout::Axis::Horizontal, {1, 0}},
        {"upper right, rows", GridLayout::Corner::UpperRight, GridLayout::Axis::Horizontal, {1, 0}},
        {"upper left, columns", GridLayout::Corner::UpperLeft, GridLayout::Axis::Vertical, {0, 1}},
        {"lower left, rows", GridLayout::Corner::LowerLeft, GridLayout::Axis::Horizontal, {1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Node* panel = world.runtime.CreateNode("Grid", root);
        panel->sizeDelta = {200, 200};
        panel->pivot = {0, 1};  // local origin at the top-left corner
        world.runtime.CreateNode("hidden", panel)->SetActive(false);
        for (int i = 0; i < 4; ++i) world.runtime.CreateNode("c", panel);
        auto* grid = panel->AddComponent<GridLayout>();
        grid->cellSize = {100, 100};
        grid->startCorner = k.corner;
        grid->startAxis = k.axis;
        grid->ForceUpdate();
        Vec2 p = panel->GetChild(2)->localPosition().xy();
        Vec2 expected{50 + 100 * k.second.x, -50 - 100 * k.second.y};
        if (k.corner == GridLayout::Corner::UpperRight) expected.x = 200 - expected.x;
        ExpectNear(p, expected);
        world.runtime.DestroyImmediate(panel);
    }
}

// A grid that finds its children where it left them does not place them again; whatever changed in
// between, its children end where a grid placing them for the first time puts them.
TEST_F(LayoutTest, AGridPutsItsChildrenBackAfterEveryChange) {
    Runtime& rt = world.runtime;
    Node* panel = rt.CreateNode("Grid", root);
    panel->sizeDelta = {400, 300};
    for (int i = 0; i < 5; ++i) rt.CreateNode("c" + std::to_string(i), panel);
    auto* grid = panel->AddComponent<GridLayout>();
    grid->cellSize = {90, 80};
    grid->spacing = {10, 5};
    grid->childAlignment = TextAnchor::MiddleCenter;
    auto child = [&](int i) { return panel->GetChild(i); };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"as placed", [] {}},
        {"a child moved", [&] { child(1)->anchoredPosition.x += 33; }},
        {"a child resized",
         [&] {
             child(2)->sizeDelta = {10, 10};
         }},
        {"a child re-anchored",
         [&] {
             child(3)->anchorMin = {0.5f, 0.5f};
         }},
        {"a child's pivot changed",
         [&] {
             child(0)->pivot = {0, 0};
         }},
        {"the cells grew",
         [&] {
             grid->cellSize = {120, 100};
         }},
        {"the spacing changed", [&] { grid->spacing.y = 20; }},
        {"padding", [&] { grid->padding.left = 15; }},
        {"a fixed column count",
         [&] {
             grid->constraint = GridLayout::Constraint::FixedColumnCount;
             grid->constraintCount = 2;
         }},
        {"filled from another corner", [&] { grid->startCorner = GridLayout::Corner::LowerRight; }},
        {"the grid resized",
         [&] {
             panel->sizeDelta = {260, 500};
         }},
        {"a child switched off", [&] { child(1)->SetActive(false); }},
        {"a child added", [&] { rt.CreateNode("late", panel); }},
        {"reordered", [&] { child(0)->SetAsLastSibling(); }},
        {"the child back on", [&] { panel->Find("c1")->SetActive(true); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        world.Frames(1);
        // The same settings on fresh children with the same pivots, placed once.
        Node* fresh = rt.CreateNode("Fresh", root);
        fresh->sizeDelta = panel->sizeDelta;
        std::vector<Node*> placed;
        for (Node* ch : panel->children()) {
            if (!ch->activeSelf()) continue;
            placed.push_back(ch);
            rt.CreateNode("f", fresh)->pivot = ch->pivot;
        }
        auto* reference = fresh->AddComponent<GridLayout>();
        reference->padding = grid->padding;
        reference->cellSize = grid->cellSize;
        reference->spacing = grid->spacing;
        reference->startCorner = grid->startCorner;
        reference->startAxis = grid->startAxis;
        reference->childAlignment = grid->childAlignment;
        reference->constraint = grid->constraint;
        reference->constraintCount = grid->constraintCount;
        reference->ForceUpdate();
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(placed[i]->name());
            const Node* want = fresh->GetChild(static_cast<int>(i));
            EXPECT_EQ(placed[i]->anchoredPosition, want->anchoredPosition);
            EXPECT_EQ(placed[i]->sizeDelta, want->sizeDelta);
            EXPECT_EQ(placed[i]->anchorMin, want->anchorMin);
            EXPECT_EQ(placed[i]->anchorMax, want->anchorMax);
        }
        rt.DestroyImmediate(fresh);
    }
}

TEST_F(LayoutTest, RadialLayoutSpreadsChildrenEvenly) {
    Node* burst = world.runtime.CreateNode("Burst", root);
    for (int i = 0; i < 4; ++i) world.runtime.CreateNode("p", burst);
    auto* radial = burst->AddComponent<RadialLayout>();
    radial->radius = 100;
    radial->Rebuild();
    const Vec2 full[] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    for (int i = 0; i < 4; ++i) ExpectNear(burst->GetChild(i)->localPosition().xy(), full[i]);

    burst->GetChild(3)->SetActive(false);
    radial->maxAngle = 180;
    radial->radius = 50;
    world.Frames(1);  // layouts also run every frame
    const Vec2 arc[] = {{50, 0}, {0, 50}, {-50, 0}};
    for (int i = 0; i < 3; ++i) ExpectNear(burst->GetChild(i)->localPosition().xy(), arc[i]);
}

TEST_F(LayoutTest, AspectRatioFitterKeepsTheProportions) {
    struct Case {
        AspectRatioFitter::AspectMode mode;
        Vec2 size;
    };
    // A 2:1 picture in a 1080 x 1920 canvas.
    const Case cases[] = {
        {AspectRatioFitter::AspectMode::FitInParent, {1080, 540}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {3840, 1920}},
        {AspectRatioFitter::AspectMode::WidthControlsHeight, {300, 150}},
        {AspectRatioFitter::AspectMode::HeightControlsWidth, {400, 200}},
    };
    for (const Case& k : cases) {
        Node* bg = world.runtime.CreateNode("Background", root);
        bg->sizeDelta = {300, 200};
        auto* fitter = bg->AddComponent<AspectRatioFitter>();
        fitter->aspectRatio = 2;
        fitter->aspectMode = k.mode;
        fitter->ForceUpdate();
        ExpectNear(bg->rectSize(), k.size);
        world.runtime.DestroyImmediate(bg);
    }
}

// World positions of canvas objects are screen pixels: the coin flight and the trace line rely on
// it. The canvas stays 1080 units wide and never shorter than 1920: a screen wider than 9:16 gets a
// 1080 x 1920 canvas scaled to its height with bars beside it, a taller one a taller canvas, down to
// 2:5. A backdrop canvas spans the bars at the same scale.
TEST_F(LayoutTest, CanvasMapsReferenceUnitsToScreenPixels) {
    struct Case {
        int w, h;
        float scale;
        Rect viewport;
        Vec2 size;  // of the canvas, in reference units
    };
    const Case cases[] = {
        {1080, 1920, 1, {0, 0, 1080, 1920}, {1080, 1920}},
        {540, 960, 0.5f, {0, 0, 540, 960}, {1080, 1920}},
        {1440, 3200, 1440.f / 1080, {0, 0, 1440, 3200}, {1080, 2400}},          // a tall phone: more height
        {600, 960, 0.5f, {30, 0, 540, 960}, {1080, 1920}},                      // 5:8: narrow bars
        {541, 961, 961.f / 1920, {0, 0, 541, 961}, {1080.87f, 1920}},           // bars under a pixel: none
        {1536, 2048, 2048.f / 1920, {192, 0, 1152, 2048}, {1080, 1920}},        // 3:4 tablet
        {1000, 1000, 1000.f / 1920, {218.75f, 0, 562.5f, 1000}, {1080, 1920}},  // square
        {1920, 1080, 0.5625f, {656.25f, 0, 607.5f, 1080}, {1080, 1920}},        // landscape window
        // taller than 2:5: bars above and below
        {400, 1600, 400.f / 1080, {0, 300, 400, 1000}, {1080, 2700}},
    };
    Canvas* backdrop = Canvas::Create(world.runtime, "Backdrop");
    backdrop->coversScreen = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        Screen::Metrics(world.runtime) = {k.w, k.h, 160};
        Canvas::ForceUpdateCanvases();
        Canvas* canvas = world.canvas();
        EXPECT_NEAR(canvas->scaleFactor(), k.scale, 1e-4f);
        Rect v = canvas->viewport();
        ExpectNear({v.x, v.y}, {k.viewport.x, k.viewport.y});
        ExpectNear({v.width, v.height}, {k.viewport.width, k.viewport.height});
        EXPECT_NEAR(backdrop->scaleFactor(), k.scale, 1e-4f);
        Rect b = backdrop->viewport();
        ExpectNear({b.x, b.y}, {0, 0});
        ExpectNear({b.width, b.height}, {static_cast<float>(k.w), static_cast<float>(k.h)});
        ExpectNear(backdrop->size() * k.scale, {static_cast<float>(k.w), static_cast<float>(k.h)}, 0.05f);
        ExpectNear(canvas->size(), k.size, 0.01f);

        Node* corner = world.runtime.CreateNode("Corner", root);
        corner->anchorMin = corner->anchorMax = {1, 1};
        corner->pivot = {1, 1};
        corner->sizeDelta = {100, 100};
        ExpectNear(corner->position().xy(), {v.x + v.width, v.y + v.height}, 0.05f);
        corner->setPosition({v.x + 10, v.y + 20, 0});  // and back: screen pixels in, canvas units stored
        ExpectNear(corner->localPosition().xy(), Vec2{10, 20} / k.scale - canvas->size() / 2, 0.05f);
        world.runtime.DestroyImmediate(corner);
    }
}
