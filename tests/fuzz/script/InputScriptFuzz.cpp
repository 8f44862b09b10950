// An input script as a tester or a replay file gives it. It is parsed; one that parses is run against
// a small scene (two pads, one of them under a panel, a hidden node and a board of 2 x 2 slots) for
// at most 240 frames. Bad lines must be errors, and no run may crash, leave undefined behaviour
// (casts of huge numbers, in the script or in the event system) or outlast the frames given.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/backend/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

using namespace vimo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Logger()->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script = InputScript::Parse(text, "fuzz.txt");
    if (script.failed()) {
        if (script.errorCount() == 0) std::abort();
        return 0;
    }
    // What was accepted is in the range a run can carry out.
    for (const auto& c : script.commands()) {
        using Op = InputScript::Op;
        if (c.op == Op::Wait && !(c.amount >= 0 && c.amount <= 86400)) std::abort();
        if (c.op == Op::Frames && !(c.amount >= 1 && c.amount <= 5184000)) std::abort();
        if ((c.op == Op::Press || c.op == Op::Move || c.op == Op::ReleaseAt) &&
            !(std::abs(c.point.x) <= 1e6f && std::abs(c.point.y) <= 1e6f))
            std::abort();
    }
    Runtime runtime(script.seed().value_or(1));
    Canvas* canvas = Canvas::Create(runtime);
    for (int i = 0; i < 2; ++i) {
        Node* pad = runtime.CreateNode(i ? "Play" : "Pad", canvas->node());
        pad->sizeDelta = {200, 200};
        pad->anchoredPosition = {-300.f + 600.f * i, 0};
        pad->AddComponent<Image>();
    }
    Node* panel = runtime.CreateNode("Panel", canvas->node());
    panel->sizeDelta = {300, 300};
    panel->anchoredPosition = {300, 0};
    panel->AddComponent<Image>();
    runtime.CreateNode("Hidden", canvas->node())->SetActive(false);
    InputScript::SlotLocator board;
    board.centre = [](int r, int c) -> std::optional<Vec2> {
        if (r > 1 || c > 1) return std::nullopt;
        return Vec2{400.f + 100.f * c, 800.f + 100.f * r};
    };
    runtime.SetService<InputScript::SlotLocator>(&board);
    EventSystem& events = EventSystem::Of(runtime);
    for (int frame = 0; frame < 240 && !script.finished() && !script.quitRequested(); ++frame) {
        events.UpdateCanvasesAndLayouts();
        script.Update(runtime, events, {});
        runtime.Step(1.f / 60.f);
    }
    return 0;
}
