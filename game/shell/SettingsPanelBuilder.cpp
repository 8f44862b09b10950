/*
 * Builds the settings panel and its controller and connects the two. The controller is created
 * early, because the controls made after it are stored in its fields and their listeners call its
 * methods. Rows for music, sound, notifications and language come first, followed by a two-column
 * grid of buttons driven by a table. With a theme manager given, the graphics it recolours are
 * handed over too; without one the panel keeps the colours set here. The controller is returned
 * with its panel already assigned.
 */
#include "game/shell/SettingsPanelBuilder.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizationController.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/SettingsController.h"
#include "game/shell/ThemeManager.h"
#include "services/consent/PrivacySettingsButton.h"
#include "services/notifications/LocalNotificationController.h"

namespace vimo {

using namespace panelkit;

namespace {
const Color kButton = Color::FromRGBA8(108, 99, 255);
const Color kTrack = Color::FromRGBA8(228, 222, 245);
// The banner's band at the bottom of the 1920-unit canvas.
constexpr float kBannerBand = 170;

// A row label on the left third of the card.
Text* RowLabel(Runtime& rt, Node* bg, const std::string& name, const std::string& key, float y) {
    // Centred at -250 and 380 wide, the label spans -440 to -60 and so ends just short of the
    // controls, which begin at -50.
    Text* t = Label(rt, bg, name, key, 42, {-250, y}, {380, 110});
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

Slider* VolumeSlider(Runtime& rt, Node* bg, const std::string& name, const std::string& fillName, float y,
                     Image*& handleImage) {
    // Centred at 170 and 440 wide, the track spans -50 to 390, inside the card's half width of
    // 490.
    Node* n = Make(rt, bg, name, {170, y}, {440, 40});
    AddImage(n, Sprite::Pill(), kTrack);
    Node* fillArea = Stretch(rt, n, "Fill Area");
    Node* fill = Stretch(rt, fillArea, fillName);
    Decoration(fill, kButton, Sprite::Pill());
    Node* handleArea = Stretch(rt, n, "Handle Slide Area");
    Node* handle = Make(rt, handleArea, "Handle", {}, {90, 90});
    // Returned through the reference parameter because the controller swaps this image's sprite
    // between the on and off icons.
    handleImage = Decoration(handle, Color::white());
    auto* slider = n->AddComponent<Slider>();
    // The slider is told which nodes are its fill and its handle; both sit in stretched areas, so
    // they are laid out against the whole track.
    slider->fillRect = fill;
    slider->handleRect = handle;
    return slider;
}

Button* LinkButton(Runtime& rt, Node* bg, const std::string& name, const std::string& key, Vec2 pos) {
    // Wide enough for the longest single words of the tables ("Datenschutzeinstellungen",
    // "конфиденциальности") and tall enough for two lines.
    Button* b = MakePillButton(rt, bg, name, pos, {440, 130}, kButton);
    // 40 units narrower than the pill, which keeps long words clear of its rounded ends.
    Text* t = Label(rt, b->node(), "Text", key, 34, {0, 5}, {400, 114});
    t->color = Color::white();
    return b;
}
}  // namespace

SettingsController* SettingsPanelBuilder::Build(Runtime& rt, Node* canvas, ThemeManager* themes) {
    Node* panel = ModalPanel(rt, canvas, "SettingsPanel", {980, 1700});
    Node* bg = panel->Find("BG");
    const Color headerColor = Color::FromRGBA8(124, 131, 253);
    Text* title = Label(rt, bg, "TitleText", "settings_title", 64);
    Image* header = HeaderBand(rt, bg, "SettingsHeader", 160, headerColor, title);

    // The controller's node is a sibling of the panel, not a child: hiding the panel must not
    // deactivate it, since the social link's coroutine and the pause callback belong to it.
    auto* settings = rt.CreateNode("SettingsController", canvas)->AddComponent<SettingsController>();
    // Looked up once, here, so the manager, the shop and the rating controller have to exist
    // before this panel is built. Passing true includes inactive objects.
    settings->ui = rt.FindObjectOfType<GameUIManager>(true);
    settings->sound = Collaborators::LongLived<SoundManager>(rt);
    settings->localization = Collaborators::LongLived<LocalizationController>(rt);
    settings->shop = rt.FindObjectOfType<ShopController>(true);
    settings->rate = rt.FindObjectOfType<RateController>(true);
    settings->notifications = Collaborators::LongLived<LocalNotificationController>(rt);
    Button* close = HeaderCloseButton(rt, bg, "CloseButton", 160, headerColor);
    // This and the listeners below hold a plain pointer, so the controller has to live as long as
    // the buttons; both hang under the same canvas.
    close->onClick.AddListener([settings] { settings->CloseSettingsPanel(); });

    RowLabel(rt, bg, "MusicText", "settings_music", 580);
    settings->musicSlider =
        VolumeSlider(rt, bg, "MusicSlider", "SettingsMusicFill", 580, settings->musicHandleImage);
    // The value passed by the event is ignored, as the handler reads the slider itself;
    // musicSlider must therefore be assigned, as it is just above.
    settings->musicSlider->onValueChanged.AddListener([settings](float) { settings->OnMusicSliderChange(); });
    RowLabel(rt, bg, "SoundText", "settings_sound", 440);
    settings->soundSlider =
        VolumeSlider(rt, bg, "SoundSlider", "SettingsSoundFill", 440, settings->soundHandleImage);
    settings->soundSlider->onValueChanged.AddListener([settings](float) { settings->OnSoundSliderChange(); });

    RowLabel(rt, bg, "NotificationText", "settings_notifications", 300);
    Button* bell = MakeButton(rt, bg, "SettingsNotificationButton", {300, 300}, {120, 120}, Color::white());
    // The button's own face serves as the icon: InitNotificaton changes its sprite to the bell for
    // on or off.
    settings->NotificatonImage = bell->node()->GetComponent<Image>();
    bell->onClick.AddListener([settings] { settings->ToggleNotificaton(); });

    RowLabel(rt, bg, "LanguageText", "settings_language", 160);
    Node* drop = Make(rt, bg, "LanguageDropdown", {170, 160}, {440, 110});
    AddImage(drop, Sprite::RoundedRect(28), kTrack);
    Text* caption = Label(rt, drop, "Label", "", 42, {}, {420, 100});
    auto* dropdown = drop->AddComponent<Dropdown>();
    dropdown->captionText = caption;
    // The banner is drawn over the canvas's bottom band: the list stays above it, scrolling, so that
    // every language can be reached and a tap on the last ones does not open the banner's link.
    dropdown->listInsetBottom = kBannerBand;
    dropdown->onValueChanged.AddListener([settings](int) { settings->OnValuChanged(); });
    // SetDropDown fills the list from the controller's Start and returns at once if this is still
    // null, which would leave the list empty.
    settings->DropDown = dropdown;

    struct Link {
        const char* name;
        const char* key;
        std::function<void()> action;
    };
    // The order here is the order on screen, left to right and then down, so inserting an entry
    // shifts those after it.
    const Link links[] = {
        {"SettingsTutorialButton", "settings_tutorial", [settings] { settings->Tutorial(); }},
        // Its own component opens the right form and hides it where no consent applies.
        {"PrivacyButton", "settings_privacy", {}},
        {"TermsButton", "settings_terms", [settings] { settings->OpenTermsAndConditions(); }},
        {"PolicyButton", "settings_policy", [settings] { settings->OpenPrivacyPolicy(); }},
        {"SocialButton", "settings_follow", [settings] { settings->OnClick_TwitterButton(); }},
        {"SettingsFeedbackButton", "settings_feedback",
         [settings] {
             if (settings->rate) settings->rate->SendMail();
         }},
        {"SettingsShareButton", "settings_share",
         [settings] {
             if (settings->rate) settings->rate->shareMessage();
         }},
        {"ShopButton", "settings_shop", [settings] { settings->ShopButtonOnSettings(); }},
        {"OtherGamesButton", "settings_more_games", {}},
    };
    for (int i = 0; i < static_cast<int>(std::size(links)); ++i) {
        const float x = i % 2 == 0 ? -230.f : 230.f;
        // Integer division puts two entries in a row: entry 0 lands at (-230, -10), entry 3 at
        // (230, -160) and entry 8, alone in its row, at (-230, -610). With buttons of 440 by 130,
        // this leaves 20 units between neighbours both ways.
        const float y = -10.f - 150.f * static_cast<float>(i / 2);
        Button* b = LinkButton(rt, bg, links[i].name, links[i].key, {x, y});
        // An entry with an empty action gets no listener, since calling an empty std::function
        // would throw.
        if (links[i].action) b->onClick.AddListener(links[i].action);
        // Special cases are found by node name, so renaming an entry in the table means changing
        // these comparisons too.
        if (std::string(links[i].name) == "PrivacyButton") {
            // The label follows the game's language like every other one of the panel.
            b->node()->AddComponent<PrivacySettingsButton>()->autoLocalization = false;
        }
        if (std::string(links[i].name) == "OtherGamesButton") settings->otherGamesButton = b;
        // The rest of the loop body is for themes alone; anything a button needs in every case
        // must stand above this line.
        if (!themes) continue;
        Graphic* face = b->node()->GetComponent<Graphic>();
        const std::string name = links[i].name;
        if (name == "SettingsTutorialButton") themes->SettingsTutorialButton = face;
        if (name == "SettingsFeedbackButton") themes->SettingsFeedbackButton = face;
        if (name == "SettingsShareButton") themes->SettingsShareButton = face;
    }
    if (themes) {
        themes->SettingsHeader = header;
        // Read from the sliders' fill nodes, so this block has to follow their creation.
        themes->SettingsMusicFill = settings->musicSlider->fillRect->GetComponent<Graphic>();
        themes->SettingsSoundFill = settings->soundSlider->fillRect->GetComponent<Graphic>();
        themes->SettingsNotificationButton = bell->node()->GetComponent<Graphic>();
    }
    // Opening and closing act on this node, so it must be set before the controller is asked to do
    // either.
    settings->SettingsPanel = panel;
    return settings;
}

}  // namespace vimo
