#pragma once
// The references a component works with are handed in by the builder of its scene, once, and
// checked there: a scene built without one of them fails while it is built, with the component and
// the reference named, instead of doing nothing later when the player taps.
//
//     Collaborators need("the main scene");
//     need.Of("ShopController", {{"shell", bool(shop->shell)}, {"data", bool(shop->data)}});
//     need.ThrowIfMissing();   // std::logic_error: "the main scene is built without ShopController.shell"
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace vimo {

class Collaborators {
  public:
    explicit Collaborators(std::string scene) : scene_(std::move(scene)) {}

    // Notes each reference of `component` that is absent.
    Collaborators& Of(const std::string& component,
                      std::initializer_list<std::pair<const char*, bool>> references) {
        for (const auto& [name, present] : references)
            if (!present) missing_ += " " + component + "." + name;
        return *this;
    }
    void ThrowIfMissing() const {
        if (!missing_.empty()) throw std::logic_error(scene_ + " is built without" + missing_);
    }

    // A long-lived component for a builder to hand on: the registered one that a scene built before
    // left alive, or, while nothing is awake yet, the one built for this scene. Absent when neither
    // exists.
    template <class T>
    static T* LongLived(Runtime& rt) {
        if (T* t = T::instance.get()) return t;
        return rt.FindObjectOfType<T>(true);
    }

    // For a set of hooks (a struct of functions that the scene's builder fills): throws naming every
    // hook left empty, e.g. "the main scene is built without the board's hooks OpenShop CancelHint".
    static void RefuseEmptyHooks(const std::string& scene, const std::string& whose,
                                 const std::vector<std::string>& missing) {
        if (missing.empty()) return;
        std::string names;
        for (const std::string& n : missing) names += " " + n;
        throw std::logic_error(scene + " is built without " + whose + " hook" +
                               (missing.size() > 1 ? "s" : "") + names);
    }

  private:
    std::string scene_;
    std::string missing_;
};

}  // namespace vimo
