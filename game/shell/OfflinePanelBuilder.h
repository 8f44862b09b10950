#pragma once
// The offline panel: a strip at the top of the screen while the device reports no network, with a
// retry button that looks again at once. It covers nothing of the board, so play goes on under it.
// The builder also places the reachability watcher that drives it.
namespace vimo {

class Button;
class Node;
class OnlineAccessController;
class OnlineAccessPopupController;
class Runtime;
class Text;

struct OfflinePanelParts {
    Node* onlineAccessPopup = nullptr;  // "OnlineAccessPopup", hidden until the device is offline
    Text* message = nullptr;
    Button* retry = nullptr;  // "OnlineAccessRetryButton"
    OnlineAccessController* watcher = nullptr;
    OnlineAccessPopupController* popup = nullptr;
};

OfflinePanelParts BuildOfflinePanel(Runtime& rt, Node* canvas);

}  // namespace vimo
