/*
 * Keeps the toggle, the stored do-not-sell flag and the switch's look in step, with OnSwitch as
 * the one place that writes the flag and redraws.
 */
#include "services/consent/CustomGdprSwitchToggle.h"

#include "engine/core/Node.h"
#include "services/consent/PeltaGdprManager.h"

namespace vimo {

void CustomGdprSwitchToggle::Awake() {
    _toggle = GetComponent<Toggle>();
    if (!_toggle) return;
    _toggle->onValueChanged += [self = Ref<CustomGdprSwitchToggle>(this)](bool isOn) {
        if (self) self->OnSwitch(isOn);
    };
    // Must be read before OnSwitch first moves the knob, or the mirrored place would be taken for
    // the off position.
    if (handle) _handlePosition = handle->anchoredPosition;
    const bool stored = PeltaGdprManager::IsDoNotSell();
    if (_toggle->isOn() == stored)
        OnSwitch(stored);  // no change to report, but the knob and background must match
    else
        _toggle->setIsOn(stored);
}

void CustomGdprSwitchToggle::OnSwitch(bool isOn) {
    PeltaGdprManager::SetIsDoNotSell(isOn);
    if (backgroundImage) {
        const Sprite& picture = isOn ? onBackground : offBackground;
        // Decided per state: one without a picture file changes only the colour.
        if (picture.kind == Sprite::Kind::File)
            backgroundImage->sprite = picture;
        else
            backgroundImage->color = isOn ? onColor : offColor;
    }
    // Computed from the saved off position, not the current one, so repeated calls with the same
    // state do not flip the knob.
    if (handle)
        handle->anchoredPosition = isOn ? Vec2{-_handlePosition.x, -_handlePosition.y} : _handlePosition;
}

}  // namespace vimo
