/*
 * Fills the runtime with one canvas of sample objects in a single pass; what moves or reacts
 * afterwards does so through endless tweens, two listeners and a component that updates each
 * frame. Child makes a positioned node and Label puts text on one, so the builder mostly sets what
 * differs from their defaults. The listeners and the trail reach scene objects through Ref handles
 * and test them before use, because they run long after the builder has returned. The tap count
 * lives in the preferences, not in the scene.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <deque>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "engine/ui/UITweens.h"

namespace vimo {

namespace {

// One colour per ball: the loop in BuildDemoScene indexes this with 0 to 4, so its bound and this
// list must change together.
const Color kBallColors[] = {Color::FromRGBA8(238, 99, 82), Color::FromRGBA8(250, 176, 60),
                             Color::FromRGBA8(94, 188, 102), Color::FromRGBA8(64, 156, 222),
                             Color::FromRGBA8(156, 102, 214)};

// Keeps the last points the pointer passed through, in the canvas's units, as a fading trail.
class PointerTrail : public Component {
  public:
    Ref<UILineRenderer> line;
    void Update() override {
        UILineRenderer* l = line.get();
        if (!l) return;
        // The node needs a parent, since the pointer is stored in the parent's local space; the
        // builder hangs it straight under the canvas.
        Vec2 p = node()->parent()->worldToLocal().Apply(Input::mousePosition().xy());
        // The 4-unit gap keeps a still pointer from filling the queue with copies: from (0, 0), a
        // move to (3, 0) adds nothing and one to (5, 0) adds a point. The empty test must come
        // first, as back() needs an element.
        if (points_.empty() || (points_.back() - p).magnitude() > 4) points_.push_back(p);
        while (points_.size() > 24) points_.pop_front();
        // With the button up, one old point goes every second frame, so a full trail behind a
        // still pointer shrinks from 24 points to 1 in about 46 frames. Holding the button keeps
        // the length.
        if (!Input::GetMouseButton(0) && !points_.empty() && Time::Current().frameCount % 2 == 0)
            points_.pop_front();
        l->points.assign(points_.begin(), points_.end());
    }

  private:
    // Oldest point first, at most 24 after each Update.
    std::deque<Vec2> points_;
};

Node* Child(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

// Returns the Text so that callers can set what has no parameter here, such as the font role,
// language or sprites.
Text* Label(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, std::string text,
            float fontSize, Color color = Color::white()) {
    auto* t = Child(rt, parent, name, pos, size)->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

}  // namespace

// The runtime must outlive the tap button, whose listener keeps a reference to it.
void BuildDemoScene(Runtime& rt) {
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    Node* bg = rt.CreateNode("Background", canvas);
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->sizeDelta = {0, 0};
    bg->AddComponent<Image>()->color = Color::FromRGBA8(28, 32, 48);

    Text* title = Label(rt, canvas, "Title", {0, 760}, {1000, 200}, "Vimo", 150);
    title->fontRole = FontRole::Title;
    title->fontStyle = FontStyle::Bold;

    // Pulsing, bobbing discs with their values.
    for (int i = 0; i < 5; ++i) {
        Node* ball = Child(rt, canvas, "Ball" + std::to_string(i), {-400.f + 200.f * i, 480}, {160, 160});
        auto* disc = ball->AddComponent<Image>();
        disc->sprite = Sprite::Disc();
        disc->color = kBallColors[i];
        // 2 << i gives 2, 4, 8, 16 and 32. The label is the ball's child, so it pulses and bobs
        // with it.
        Label(rt, ball, "Value", {0, 0}, {160, 160}, std::to_string(2 << i), 64);
        // Each ball starts 0.12 s after the one before, the last at 0.48 s, which turns the pulse
        // into a wave along the row.
        DOScale(ball, 1.15f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetDelay(0.12f * i);
        DOAnchorPosY(ball, 520, 0.9f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo)
            .SetDelay(0.2f * i);
    }

    // A radial timer like the in-game watch button.
    Node* watch = Child(rt, canvas, "Watch", {380, 200}, {180, 180});
    auto* ring = watch->AddComponent<Image>();
    ring->sprite = Sprite::Disc();
    ring->color = Color::FromRGBA8(255, 198, 41);
    ring->type = Image::Type::Filled;
    ring->setFillOrigin(Image::Origin360::Top);
    ring->fillAmount = 0;
    // Linear easing sweeps evenly, a third of the disc per second, and Restart drops back to empty
    // instead of unwinding.
    DOFillAmount(ring, 1, 3).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    auto* coinIcon = Child(rt, watch, "Coin", {0, 0}, {110, 110})->AddComponent<Image>();
    coinIcon->sprite = Sprite::File("icons/coin.svg", {64, 64});

    // A button that counts taps across runs.
    Node* button = Child(rt, canvas, "TapButton", {-160, 200}, {520, 150});
    auto* face = button->AddComponent<Image>();
    face->color = Color::FromRGBA8(64, 156, 222);
    auto* tap = button->AddComponent<Button>();
    tap->pressScale = 0.94f;
    int taps = PlayerPrefs::GetInt("DemoTaps", 0);
    Text* tapText = Label(rt, button, "Label", {0, 0}, {500, 150}, "Taps: " + std::to_string(taps), 60);
    Ref<Text> tapRef(tapText);
    tap->onClick.AddListener([tapRef, &rt] {
        // Read again on each tap, not captured, so the stored count stays the only one.
        int n = PlayerPrefs::GetInt("DemoTaps", 0) + 1;
        PlayerPrefs::SetInt("DemoTaps", n);
        PlayerPrefs::Save();
        if (tapRef) tapRef->text = "Taps: " + std::to_string(n);
        if (auto* audio = rt.GetService<AudioDevice>()) audio->PlayOneShot(0, "Sounds/pop", 1);
    });

    // A slider with its value shown.
    Node* slider = Child(rt, canvas, "Slider", {0, 0}, {800, 60});
    slider->AddComponent<Image>()->color = Color::FromRGBA8(70, 76, 100);
    Node* fill = Child(rt, slider, "Fill", {0, 0}, {0, 0});
    // The width comes from the anchors alone, hence the zero size: left edge to middle, matching
    // the 0.5 set below.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0.5f, 1};
    fill->AddComponent<Image>()->color = Color::FromRGBA8(94, 188, 102);
    Node* handle = Child(rt, slider, "Handle", {0, 0}, {90, 90});
    auto* knob = handle->AddComponent<Image>();
    knob->sprite = Sprite::Disc();
    auto* s = slider->AddComponent<Slider>();
    s->fillRect = fill;
    s->handleRect = handle;
    Text* sliderText = Label(rt, canvas, "SliderValue", {0, 90}, {800, 80}, "Volume 50%", 48);
    Ref<Text> sliderRef(sliderText);
    // Rounds instead of truncating, so 0.567 reads 57%, not 56%.
    s->onValueChanged.AddListener([sliderRef](float v) {
        if (sliderRef)
            sliderRef->text = "Volume " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
    });
    // Set last, when the rects and the listener are in place to receive the change.
    s->setValue(0.5f);

    // The same sentence in four scripts.
    struct Line {
        const char* language;
        std::string text;
    };
    const Line lines[] = {
        {"en", "Reach level 12 to unlock Merge"},
        {"ar", ArabicFixer::Fix("المستوى 12 مطلوب لفتح الدمج", true, false)},
        {"th", "ถึงระดับ 12 เพื่อปลดล็อก"},
        {"ja", "レベル12でマージを解除"},
    };
    for (int i = 0; i < 4; ++i) {
        Text* t = Label(rt, canvas, std::string("Line_") + lines[i].language, {0, -200.f - 130.f * i},
                        {1000, 110}, lines[i].text, 56);
        t->language = lines[i].language;
    }
    // The tag's 0 is an index into the sprites list filled on the next line.
    Text* cost = Label(rt, canvas, "Cost", {0, -760}, {600, 110}, "<color=#FFC629>75</color> <sprite=0>", 72);
    cost->sprites = {Sprite::File("icons/coin.svg", {64, 64})};

    // The trail is drawn last, over everything.
    Node* trail = Child(rt, canvas, "Trail", {0, 0}, {0, 0});
    auto* line = trail->AddComponent<UILineRenderer>();
    line->color = Color::FromRGBA8(255, 255, 255, 200);
    line->lineThickness = 18;
    trail->AddComponent<PointerTrail>()->line = line;
}

}  // namespace vimo
