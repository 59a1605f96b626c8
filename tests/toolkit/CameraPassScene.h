// A test card seen by a camera with one image effect: a camera-mode canvas of
// 7 x 11 coloured cells (along every row each channel takes 7 values, so no
// sideways move maps a row onto itself, and along every column green takes 11) and an overlay badge in the bottom-left corner that no
// camera pass may touch. Shared by the headless and the window tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Resources.h"
#include "platform/SoftwareRenderer.h"
#include "toolkit/MyCameraEffects.h"

namespace camerapass {

using namespace platform;

constexpr int kColumns = 7;
constexpr int kRows = 11;
// The overlay badge, in screen pixels from the bottom-left corner.
constexpr int kBadgeSize = 40;

inline Color CellColor(int column, int row) {
    auto channel = [](int k, int n) { return 0.1f + 0.8f * static_cast<float>(k) / static_cast<float>(n - 1); };
    return {channel(column, kColumns), channel((row * 5 + column * 3) % kRows, kRows),
            channel((column * 3 + row * 2) % kColumns, kColumns), 1.0f};
}

// The effect kinds a card can carry, with the shader their material names.
struct EffectKind {
    const char* name;
    const char* shader;
    std::function<MyCameraImageEffect*(GameObject*)> add;
};

inline const std::vector<EffectKind>& EffectKinds() {
    static const std::vector<EffectKind> kinds = {
        {"Vertigo", "vertigo", [](GameObject* g) { return g->AddComponent<MyCameraVertigo>(); }},
        {"HorizontalShake", "horizontal_shake", [](GameObject* g) { return g->AddComponent<MyCameraHorizontalShake>(); }},
        {"ScanLineGlitch", "scan_line_glitch", [](GameObject* g) { return g->AddComponent<MyCameraScanLineGlitch>(); }},
        {"VerticalJump", "vertical_jump", [](GameObject* g) { return g->AddComponent<MyCameraVerticalJump>(); }},
        {"ColorDrift", "color_drift", [](GameObject* g) { return g->AddComponent<MyCameraColorDriftGlitch>(); }},
    };
    return kinds;
}

// The card's screen: 7 x 52 by 11 x 59 pixels. The camera shows a world unit
// as a pixel and the cells lie on whole pixels, so that rasterisers cannot
// disagree about the card's own edges, only about what a pass does.
constexpr int kCellWidth = 52;
constexpr int kCellHeight = 59;
constexpr int kWidth = kColumns * kCellWidth;
constexpr int kHeight = kRows * kCellHeight;

// Builds the card in the current engine (its screen kWidth x kHeight);
// `effect` (may be null) is added to the camera.
inline GameObject* BuildCard(const EffectKind* effect) {
    GameObject* cameraObject = GameObject::Create("CardCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = {0.05f, 0.05f, 0.08f, 1.0f};
    camera->orthographicSize = kHeight * 0.5f;
    GameObject* cardObject = GameObject::Create<RectTransform>("Card");
    auto* card = cardObject->AddComponent<Canvas>();
    card->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    card->worldCamera = Handle<Camera>(camera);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            GameObject* cell = GameObject::Create<RectTransform>("Cell", cardObject->GetTransform());
            auto* rt = GetRectTransform(cell);
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetPivot({0, 0});
            rt->SetAnchoredPosition({static_cast<float>(c * kCellWidth), static_cast<float>(r * kCellHeight)});
            rt->SetSizeDelta({static_cast<float>(kCellWidth), static_cast<float>(kCellHeight)});
            cell->AddComponent<Image>()->SetColor(CellColor(c, r));
        }
    GameObject* overlayObject = GameObject::Create<RectTransform>("Overlay");
    overlayObject->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* badge = GameObject::Create<RectTransform>("Badge", overlayObject->GetTransform());
    auto* rt = GetRectTransform(badge);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({static_cast<float>(kBadgeSize), static_cast<float>(kBadgeSize)});
    badge->AddComponent<Image>()->SetColor({1, 1, 1, 1});
    if (effect != nullptr) {
        MyCameraImageEffect* e = effect->add(cameraObject);
        auto shader = std::make_shared<Material>();
        shader->shader = effect->shader;
        e->_shader = shader;
    }
    return cameraObject;
}

}  // namespace camerapass
