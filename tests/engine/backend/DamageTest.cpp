// Drawing only what changed must leave exactly the picture a full redraw leaves. Two identical
// worlds play the same scripted sequence, one redrawing every frame in full, and every frame's
// pixels are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "tests/engine/backend/OffscreenFrame.h"

using namespace vimo;
using namespace vimo::testing;

namespace {

struct Scene {
    OffscreenFrame f;
    std::vector<Node*> balls;
    Node* panel = nullptr;
    Text* score = nullptr;
    Text* rich = nullptr;
    Image* tile = nullptr;
    CanvasGroup* fade = nullptr;
    UILineRenderer* line = nullptr;
    std::vector<Node*> added;
    Node* icon = nullptr;
    Node* cursor = nullptr;
    Node* dropping = nullptr;

    Scene(int w, int h, bool full, bool window = false, bool keptBackBuffer = false)
        : f(w, h, Color::FromRGBA8(20, 30, 40), window, keptBackBuffer) {
        f.renderer->fullRedraw = full;
        // A theme's backdrop, drawn from a picture rasterised at half size and scaled up, under
        // balls that move across it.
        Node* backdrop = f.Add("Backdrop", {-200, -150}, {432, 936});
        auto* bi = backdrop->AddComponent<Image>();
        bi->sprite = Sprite::SmoothFile("themes/ocean.svg");
        bi->raycastTarget = false;
        for (int i = 0; i < 6; ++i) {
            Node* n = f.Add("Ball", {-400.f + 160.f * static_cast<float>(i), -200}, {130, 130});
            auto* img = n->AddComponent<Image>();
            img->sprite = Sprite::Disc();
            img->color = Color::FromRGBA8(static_cast<uint8_t>(40 * i), 150, 90);
            Node* label = f.Add("Label", {0, 0}, {130, 130}, n);
            label->AddComponent<Text>()->text = std::to_string(2 << i);
            balls.push_back(n);
        }
        Node* s = f.Add("Score", {0, 700}, {600, 120});
        score = s->AddComponent<Text>();
        score->text = "0";
        score->fontSize = 80;
        Node* r = f.Add("Cost", {0, 500}, {700, 120});
        rich = r->AddComponent<Text>();
        rich->text = "<color=#FF8000>75</color> <sprite=0>";
        rich->fontSize = 70;
        rich->sprites = {Sprite::Disc()};
        Node* t = f.Add("Tile", {-300, 300}, {200, 200});
        tile = t->AddComponent<Image>();
        tile->color = Color::FromRGBA8(200, 40, 40);
        Node* g = f.Add("Faded", {300, 300}, {260, 260});
        fade = g->AddComponent<CanvasGroup>();
        Node* dot = f.Add("Dot", {0, 0}, {200, 200}, g);
        auto* di = dot->AddComponent<Image>();
        di->sprite = Sprite::Disc();
        di->color = Color::white();
        Node* l = f.Add("Trace", {0, 0}, {10, 10});
        line = l->AddComponent<UILineRenderer>();
        line->color = Color::FromRGBA8(255, 220, 60);
        line->points = {{-300, -500}, {-100, -450}, {100, -520}};
        // An icon whose size on screen is not a whole number of pixels, so the software renderer
        // draws it scaled (and samples it differently when clipped), and a dot that passes across it.
        icon = f.Add("Icon", {-250.3f, -750.7f}, {59.8f, 59.8f});
        auto* ii = icon->AddComponent<Image>();
        ii->sprite = Sprite::File("icons/replay.svg");
        ii->color = Color::FromRGBA8(120, 90, 250);
        // The same icon held at a scale (as a tween leaves it between steps): drawn from a cached size
        // and scaled.
        Node* scaled = f.Add("ScaledIcon", {-150.3f, -750.7f}, {59.8f, 59.8f});
        auto* si = scaled->AddComponent<Image>();
        si->sprite = Sprite::File("icons/replay.svg");
        si->color = Color::FromRGBA8(120, 90, 250);
        scaled->localScale = {1.13f, 1.13f, 1};
        cursor = f.Add("Cursor", {-330, -741}, {20, 20});
        auto* ci = cursor->AddComponent<Image>();
        ci->sprite = Sprite::Disc();
        ci->color = Color::white();
        // A ball dropping into a masked board from above it: cut at the board's top edge.
        Node* board = f.Add("Board", {300, -650}, {300, 300});
        board->AddComponent<RectMask2D>();
        dropping = f.Add("Dropping", {0, 420}, {140, 140}, board);
        auto* dd = dropping->AddComponent<Image>();
        dd->sprite = Sprite::Disc();
        dd->color = Color::FromRGBA8(240, 120, 200);
        f.Add("Label", {0, 0}, {140, 140}, dropping)->AddComponent<Text>()->text = "8";
        panel = f.Add("Panel", {-1200, -700}, {900, 300});
        panel->AddComponent<Image>()->color = Color::FromRGBA8(60, 60, 90);
        Node* title = f.Add("Title", {0, 0}, {800, 100}, panel);
        title->AddComponent<Text>()->text = "Well done";
    }

    // The same change for both worlds at each frame of the script.
    void Step(int frame) {
        if (frame >= 3 && frame < 12) balls[1]->anchoredPosition.y += 23.5f;  // falls (rises) and stops
        if (frame >= 5 && frame < 9)
            balls[4]->localScale = {1 + 0.07f * static_cast<float>(frame - 4),
                                    1 + 0.07f * static_cast<float>(frame - 4), 1};
        if (frame == 9) balls[4]->localScale = {1, 1, 1};
        if (frame >= 2 && frame < 10) cursor->anchoredPosition.x += 29.3f;
        if (frame >= 2 && frame < 16) dropping->anchoredPosition.y -= 30.3f;
        if (frame % 4 == 1) score->text = std::to_string(frame * 64);
        if (frame >= 6 && frame < 16) fade->alpha = 1 - 0.1f * static_cast<float>(frame - 5);
        if (frame == 8) tile->color = Color::FromRGBA8(40, 200, 90);
        if (frame == 10) rich->text = "<color=#00FF00>120</color> <sprite=0>";
        if (frame >= 12 && frame < 20) panel->anchoredPosition.x += 150;  // slides in
        if (frame == 14) {
            Node* n = f.Add("New", {200, -200}, {140, 140});
            auto* img = n->AddComponent<Image>();
            img->sprite = Sprite::Disc();
            img->color = Color::FromRGBA8(250, 200, 0);
            added.push_back(n);
        }
        if (frame == 18) f.world.runtime.Destroy(balls[0]);
        if (frame == 20) balls[2]->SetActive(false);
        if (frame == 22) line->points[1] = {-100, -380};
        if (frame == 24) added[0]->SetActive(false);
    }
};

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return a->h == b->h && a->pitch == b->pitch &&
           std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * static_cast<size_t>(a->h)) == 0;
}

// Plays one frame on both scenes; true when the damage-tracked picture equals the full redraw.
bool StepAndCompare(Scene& partial, Scene& full, int frame) {
    partial.Step(frame);
    full.Step(frame);
    auto a = partial.f.Shot();
    auto b = full.f.Shot();
    return SamePixels(a.get(), b.get());
}

}  // namespace

TEST(Damage, OnlyWhatChangedIsDrawnAndTheFramesEqualAFullRedraw) {
    // Portrait fills the screen with the background; landscape leaves bars, so regions are cleared.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(w);
        Scene partial(w, h, false), full(w, h, true);
        ASSERT_TRUE(partial.f.renderer->keepsFrame());
        int partialFrames = 0, idleFrames = 0, underlaidFrames = 0;
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(StepAndCompare(partial, full, frame));
            const auto& st = partial.f.renderer->stats();
            EXPECT_TRUE(full.f.renderer->stats().full);
            if (frame == 0) {
                EXPECT_TRUE(st.full);
            }
            if (!st.full && st.regions > 0) {
                ++partialFrames;
                EXPECT_LT(st.pixels, static_cast<long long>(w) * h);
            }
            if (!st.full && st.regions == 0) ++idleFrames;
            if (st.underlaid) ++underlaidFrames;
        }
        EXPECT_GT(partialFrames, 10);
        // Some frames start their regions from the still layers composed once (the backdrop and
        // what lies under the first command that moves), and must still equal the full redraw.
        EXPECT_GT(underlaidFrames, 2);
        EXPECT_GT(idleFrames, 2);  // frames 25 on change nothing
        if (w < h) {
            auto shot = partial.f.Shot();
            // The backdrop's colour: between its gradient's top (#E6F7FB) and bottom (#B9E4F0).
            Rgba c = PixelAt(shot.get(), 150, 560);
            EXPECT_TRUE(c.r >= 185 && c.r <= 230 && c.g >= 228 && c.g <= 247 && c.b >= 240 && c.b <= 251 &&
                        !c.Near({230, 247, 251}) && !c.Near({185, 228, 240}))
                << c;
        }
    }
}

// In a window the picture is kept in a texture, so a back buffer lost at every present changes
// nothing: each frame still equals a full redraw, and a still frame copies nothing (it is not
// presented; the kept picture is shown again only to be read).
TEST(Damage, AWindowKeepsItsPictureInATexture) {
    Scene partial(540, 960, false, true), full(540, 960, true, true);
    ASSERT_TRUE(partial.f.display && partial.f.display->window());
    ASSERT_TRUE(partial.f.renderer->drawsToTarget());
    int partialFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(StepAndCompare(partial, full, frame));
        const auto& st = partial.f.renderer->stats();
        if (!st.full) ++partialFrames;
        if (frame >= 26 && frame < 29) {  // nothing changes (the score does at 29)
            EXPECT_EQ(st.drawCalls, 0u);
            EXPECT_FALSE(partial.f.renderer->frameChanged());
        }
    }
    EXPECT_GT(partialFrames, 10);
    partial.f.renderer->ForgetFrame();  // the driver lost its targets
    auto a = partial.f.Shot();
    EXPECT_TRUE(partial.f.renderer->stats().full);
    EXPECT_TRUE(SamePixels(a.get(), full.f.Shot().get()));
}

// A software window keeps its back buffer across a present: a frame copies only the regions it
// redrew from the kept picture and presents only those, and a screen sent nothing else still shows
// every frame as a full redraw does.
TEST(Damage, AWindowThatKeepsItsBackBufferPresentsOnlyTheRegionsRedrawn) {
    Scene partial(540, 960, false, true, true), full(540, 960, true, true);
    ASSERT_TRUE(partial.f.display->keepsBackBuffer());
    ASSERT_TRUE(partial.f.renderer->drawsToTarget());
    int partialFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(StepAndCompare(partial, full, frame));
        const auto& st = partial.f.renderer->stats();
        long long shown = 0;
        for (const SDL_Rect& r : partial.f.renderer->shownParts()) shown += static_cast<long long>(r.w) * r.h;
        if (st.full) {
            EXPECT_EQ(shown, 540LL * 960);
        } else {
            EXPECT_EQ(shown, st.pixels);
            if (st.regions > 0) ++partialFrames;
        }
    }
    EXPECT_GT(partialFrames, 10);
    // Lost render targets: the next frame is drawn, copied and shown whole.
    partial.f.renderer->ForgetFrame();
    full.f.renderer->ForgetFrame();
    EXPECT_TRUE(SamePixels(partial.f.Shot().get(), full.f.Shot().get()));
    ASSERT_EQ(partial.f.renderer->shownParts().size(), 1u);
    EXPECT_EQ(partial.f.renderer->shownParts()[0].w * partial.f.renderer->shownParts()[0].h, 540 * 960);
}

// A frame in which nothing changes draws nothing, until the clear colour or the switch changes.
TEST(Damage, AStillFrameDrawsNothing) {
    Scene s(540, 960, false);
    s.f.Shot();
    s.f.Shot();
    EXPECT_FALSE(s.f.renderer->stats().full);
    EXPECT_EQ(s.f.renderer->stats().regions, 0u);
    EXPECT_EQ(s.f.renderer->stats().drawCalls, 0u);
    s.f.renderer->fullRedraw = true;
    s.f.Shot();
    EXPECT_TRUE(s.f.renderer->stats().full);
    s.f.renderer->fullRedraw = false;
    s.f.Shot();  // the picture was not followed while forced: drawn in full once more
    EXPECT_TRUE(s.f.renderer->stats().full);
    s.f.Shot();
    EXPECT_EQ(s.f.renderer->stats().regions, 0u);
}

// A panel scaled out to nothing (a menu behind another screen) adds no commands, so a child that
// keeps pulsing under it draws nothing; scaled back in, it is drawn again.
TEST(Damage, ASubtreeScaledToNothingIsNotDrawn) {
    Scene s(540, 960, false);
    s.f.Shot();
    size_t before = s.f.renderer->stats().commands;
    Node* menu = s.f.Add("Menu", {0, 0}, {600, 600});
    menu->AddComponent<Image>()->color = Color::FromRGBA8(90, 20, 20);
    Node* button = s.f.Add("Button", {0, 0}, {200, 200}, menu);
    button->AddComponent<Image>()->sprite = Sprite::Disc();
    s.f.Add("Label", {0, 0}, {200, 200}, button)->AddComponent<Text>()->text = "Play";
    for (Vec3 scale : {Vec3{0, 0, 1}, Vec3{1, 0, 1}, Vec3{0, 1, 1}}) {
        menu->localScale = scale;
        s.f.Shot();
        for (int frame = 0; frame < 3; ++frame) {
            button->localScale = {1 + 0.05f * static_cast<float>(frame),
                                  1 + 0.05f * static_cast<float>(frame), 1};
            s.f.Shot();
            EXPECT_EQ(s.f.renderer->stats().commands, before);
            EXPECT_EQ(s.f.renderer->stats().regions, 0u);
        }
    }
    menu->localScale = Vec3::one();
    s.f.Shot();
    EXPECT_EQ(s.f.renderer->stats().commands, before + 3);
}

// A label at rest is copied unscaled from an image of a whole pixel size. At canvas scales that put
// its font between two sizes it must still draw inside its rect, and inside the region redrawn when
// it fades in: the line's last letters were left undrawn where the two disagreed.
TEST(Damage, ALabelDrawsInsideWhatItWasMeasuredAtEveryCanvasScale) {
    const std::pair<int, int> sizes[] = {{768, 1024}, {540, 960},  {600, 1000}, {720, 1280},
                                         {810, 1080}, {900, 1200}, {1080, 1920}};
    const Color background = Color::FromRGBA8(20, 30, 40);
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        OffscreenFrame partial(w, h, background), full(w, h, background);
        full.renderer->fullRedraw = true;
        Text* lines[2];
        OffscreenFrame* frames[2] = {&partial, &full};
        for (int i = 0; i < 2; ++i) {
            Node* n = frames[i]->Add("Line", {0, -500}, {980, 190});
            lines[i] = n->AddComponent<Text>();
            lines[i]->text = "Equal neighbours merge into a bigger number";
            lines[i]->fontSize = 46;
            lines[i]->color = {1, 1, 1, 0};
        }
        partial.Shot();
        full.Shot();
        for (Text* t : lines) t->color.a = 1;
        auto a = partial.Shot();
        auto b = full.Shot();
        EXPECT_TRUE(SamePixels(a.get(), b.get())) << "the fade-in left part of the label undrawn";

        // The ink's columns against the rect's on screen.
        const Canvas* canvas = full.world.canvas();
        const float left = canvas->viewport().center().x - 490 * canvas->scaleFactor();
        const float right = canvas->viewport().center().x + 490 * canvas->scaleFactor();
        // Only the canvas: the bars beside it show the clear colour, its edge columns a blend of both.
        const Rect view = canvas->viewport();
        const int x0 = static_cast<int>(std::ceil(view.x)) + 1;
        const int x1 = static_cast<int>(std::floor(view.x + view.width)) - 1;
        int inkLeft = w, inkRight = -1;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                if (!PixelAt(b.get(), x, y).Near({20, 30, 40}, 8)) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_GE(inkRight, 0) << "nothing drawn";
        EXPECT_GE(inkLeft, std::floor(left) - 1);
        EXPECT_LE(inkRight, std::ceil(right) + 1);
    }
}
