// SDL's events as the game sees them: a game controller's buttons become keys, and controllers are
// opened as they come and closed as they go.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backend/SdlInput.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// SDL's event queue for the length of a test; it closes after the translation let its controllers go.
struct SdlEvents {
    bool ok = SDL_Init(SDL_INIT_EVENTS) == 0;
    ~SdlEvents() { SDL_Quit(); }
};

struct GameController : ::testing::Test {
    World world;
    SdlEvents events;
    const bool sdl = events.ok;
    SdlInput input{world.runtime, world.events()};
    PointerMapping map;

    // What SDL has queued goes through the translation; then one frame applies it.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e, map);
        world.Frames(1);
    }
    void PushButton(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 0;
        e.cbutton.button = button;
        e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(GameController, ControllerButtonsBecomeTheKeysOfTheMenus) {
    ASSERT_TRUE(sdl) << SDL_GetError();
    struct Case {
        Uint8 button;
        KeyCode key;  // None: the button means nothing to the game
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::Return},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Return},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::None},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::None},
        {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button)));
        PushButton(SDL_CONTROLLERBUTTONDOWN, c.button);
        Pump();
        const auto& down = world.events().keysDownInOrder();
        if (c.key == KeyCode::None) {
            EXPECT_TRUE(down.empty());
            continue;
        }
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0], c.key);
        EXPECT_TRUE(world.events().GetKey(c.key)) << "held while the button is";
        PushButton(SDL_CONTROLLERBUTTONUP, c.button);
        Pump();
        EXPECT_TRUE(world.events().GetKeyUp(c.key));
        EXPECT_FALSE(world.events().GetKey(c.key));
    }
}

// The D-pad walks the focus ring and A presses; B is Back, which the ring leaves alone.
TEST_F(GameController, TheDpadMovesTheFocusRingAndAPressesTheButton) {
    ASSERT_TRUE(sdl) << SDL_GetError();
    FocusNavigator& focus = FocusNavigator::Of(world.runtime);
    Node* root = world.canvas()->node();
    std::vector<std::string> clicks;
    for (const char* name : {"Top", "Bottom"}) {
        Node* n = world.runtime.CreateNode(name, root);
        n->anchoredPosition = {0, std::string(name) == "Top" ? 300.f : -300.f};
        n->sizeDelta = {300, 120};
        n->AddComponent<Image>();
        n->AddComponent<Button>()->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
    }
    world.Frames(1);
    for (Uint8 b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A,
                    SDL_CONTROLLER_BUTTON_B}) {
        PushButton(SDL_CONTROLLERBUTTONDOWN, b);
        PushButton(SDL_CONTROLLERBUTTONUP, b);
        Pump();
    }
    EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"}) << "the first button only showed the ring";
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->node()->name(), "Bottom");
    EXPECT_TRUE(world.events().GetKeyUp(KeyCode::Escape));
}

// A controller plugged in while the game runs is opened, and closed when it is pulled out; its
// buttons arrive through SDL's own controller events.
TEST_F(GameController, AControllerPluggedInIsOpenedAndItsButtonsArrive) {
    ASSERT_TRUE(sdl) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) GTEST_SKIP() << "no virtual controller here: " << SDL_GetError();
    Pump();
    ASSERT_EQ(input.controllerCount(), 1u) << "opened as it arrived";

    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickUpdate();
    Pump();
    const auto& down = world.events().keysDownInOrder();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0], KeyCode::Return);

    SDL_JoystickDetachVirtual(device);
    Pump();
    EXPECT_EQ(input.controllerCount(), 0u) << "closed as it went";
}

}  // namespace
}  // namespace vimo
