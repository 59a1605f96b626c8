/*
 * Samples the frame rate from the length of a single frame at intervals, and writes it to a label
 * if one was built. Start begins an endless measuring routine whether or not the overlay is shown,
 * so the rate can be read without it.
 */
#include "foundation/MyFPSCounter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/MyUtilitiesScreen.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"

std::string MyFPSCounter::FormatFps(float fps) {
    const double rounded = std::nearbyint(static_cast<double>(fps));  // default rounding: halves to even
    return "FPS: " + std::to_string(static_cast<long long>(rounded));
}

std::string MyFPSCounter::OverlayText() const { return FormatFps(_fps); }

void MyFPSCounter::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(fields, ctx);
    // A missing key keeps the member's present value, so a template needs to list only what
    // differs from the defaults.
    _isShowOnEditor = fields.value("_isShowOnEditor", _isShowOnEditor);
    _isShowOnDevice = fields.value("_isShowOnDevice", _isShowOnDevice);
    _updateInterval = fields.value("_updateInterval", _updateInterval);
}

void MyFPSCounter::Start() {
    // The overlay comes first so that the label exists for the routine's first sample.
    if (_isShowOnDevice) _ShowOverlay();
    StartRoutine(_Measure());
}

void MyFPSCounter::_ShowOverlay() {
    using namespace platform;
    GameObject* overlay = GameObject::Create<RectTransform>("FPSOverlay", GetTransform());
    Canvas* canvas = overlay->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 32767;
    GameObject* labelObject = GameObject::Create<RectTransform>("FPSLabel", overlay->GetTransform());
    auto* rt = GetRectTransform(labelObject);
    // The offset is -40 because y points up from the top-left anchor. OverlayRect repeats this
    // placement with a positive 40, so change both together.
    MyUtilities::Anchor(*rt, MyUtilities::EAnchorPreset::TopLeft, MyUtilities::EAnchorPivot::TopLeft, 100.0f, 25.0f,
                        5.0f, -40.0f);
    Text* label = labelObject->AddComponent<Text>();
    label->SetRaycastTarget(false);
    label->SetText(OverlayText());
    _overlay = overlay;
    _label = label;
}

platform::Routine MyFPSCounter::_Measure() {
    while (true) {
        const float dt = platform::Time::DeltaTime();
        // A frame of zero length gives a rate of 0 instead of a division by zero. A frame of 0.016
        // s gives about 62.5, shown as 62.
        _fps = dt > 0.0f ? 1.0f / dt : 0.0f;
        if (_label) _label->SetText(OverlayText());
        co_await platform::WaitForSeconds(_updateInterval);
    }
}
