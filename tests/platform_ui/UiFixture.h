// Shared set-up of the UI tests: a headless engine with a portrait screen and
// helpers that build canvases, images and buttons.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/InputState.h"
#include "platform/RectTransform.h"

namespace uitest {

using namespace platform;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions o;
        o.backend = std::make_unique<HeadlessBackend>(0.125);
        engine = std::make_unique<Engine>(std::move(o));
        engine->Headless()->SetScreenSize(1080, 1920);
    }
    void TearDown() override { engine.reset(); }

    Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    static RectTransform* Rt(Component* c) { return GetRectTransform(c); }

    // A child rectangle of `parent` centred at `pos` (anchored at the centre) with `size`.
    GameObject* MakeBox(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        auto* rt = GetRectTransform(go);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }

    Image* MakeImage(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color color = Color::White()) {
        GameObject* go = MakeBox(name, parent, pos, size);
        auto* img = go->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }

    Button* MakeButton(const char* name, Transform* parent, Vector2 pos, Vector2 size, int* clicks) {
        Image* img = MakeImage(name, parent, pos, size);
        auto* b = img->GetGameObject()->AddComponent<Button>();
        if (clicks) b->OnClick().AddListener([clicks] { ++*clicks; });
        return b;
    }

    InputState& In() { return UISystem::Current().Input(); }

    // Screen point of a canvas point for an overlay canvas at scale 1 (centre origin).
    static Vector2 Screen(Vector2 canvasPoint) { return {540.0f + canvasPoint.x, 960.0f + canvasPoint.y}; }

    std::unique_ptr<Engine> engine;
};

}  // namespace uitest
