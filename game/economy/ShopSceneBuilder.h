#pragma once
// Builds the shop's objects of the main scene in code: the shop panel's content (title and the
// coin picture the flights copy) and the watch panel (offer text, watch button with its icon,
// close button), each wired to the live ShopController. Every object carries the name of the field
// that refers to it; with `look`, the elements a theme recolours are noted there.
//
//     ShopSceneBuilder::BuildShopContent(rt, shop);              // shop->ShopPanel built already
//     ShopSceneBuilder::BuildWatchPanel(rt, topOfCanvas, shop);  // sets WatchPanel and its parts
namespace vimo {

class Node;
class Runtime;
class ShopController;
struct EconomyLook;

struct ShopSceneBuilder {
    // Title and coin picture under the shop panel's card "BG"; sets CoinImageWidth.
    static void BuildShopContent(Runtime& runtime, ShopController* shop, EconomyLook* look = nullptr);
    // A modal panel "WatchPanel" under `parent` (inactive until opened); its buttons call the shop.
    static Node* BuildWatchPanel(Runtime& runtime, Node* parent, ShopController* shop,
                                 EconomyLook* look = nullptr);
};

}  // namespace vimo
