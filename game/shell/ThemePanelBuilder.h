#pragma once
// Builds the theme panel under the main canvas: the header with its title and close button and
// one ThemeButton per theme of assets/themes/themes.json, and the ThemeManager that owns them on
// the object "ThemeManager". The main scene binds the recoloured elements afterwards
// (ThemeManager::BindElementsByName).
namespace vimo {

class Node;
class Runtime;
class ThemeManager;

struct ThemePanelBuilder {
    static ThemeManager* Build(Runtime& runtime, Node* canvas);
};

}  // namespace vimo
