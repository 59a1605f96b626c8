// Measures the frame rate every _updateInterval seconds of game time and,
// with _isShowOnDevice, shows "FPS: 62" in a label 100 x 25 pixels at 5, 40
// from the screen's top-left corner, on an overlay canvas above everything.
#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/Text.h"

class MyFPSCounter : public platform::Component {
    QM_COMPONENT(MyFPSCounter)
public:
    MyFPSCounter() = default;

    bool _isShowOnEditor = true;
    bool _isShowOnDevice = false;
    float _updateInterval = 0.1f;

    float Fps() const { return _fps; }
    // "FPS: " and the rate rounded to the nearest whole number, halves to even.
    std::string OverlayText() const;
    static std::string FormatFps(float fps);
    platform::Rect OverlayRect() const { return {5.0f, 40.0f, 100.0f, 25.0f}; }
    bool IsOverlayShown() const { return _isShowOnDevice; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    void Start() override;

private:
    platform::Routine _Measure();
    void _ShowOverlay();
    float _fps = 0.0f;
    platform::Handle<platform::GameObject> _overlay;
    platform::Handle<platform::Text> _label;
};
