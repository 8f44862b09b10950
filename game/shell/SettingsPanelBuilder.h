#pragma once
// Builds the settings panel under the main canvas with its SettingsController on the object
// "SettingsController": volume sliders, the notifications switch, the language list and the link
// buttons. Feedback and share go to the RateController of the scene.
namespace vimo {

class Node;
class Runtime;
class SettingsController;
class ThemeManager;

struct SettingsPanelBuilder {
    static SettingsController* Build(Runtime& runtime, Node* canvas, ThemeManager* themes = nullptr);
};

}  // namespace vimo
