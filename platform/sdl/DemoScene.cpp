#include "platform/sdl/DemoScene.h"

#include <cmath>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GraphicTexture.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace platform {

void DemoLine::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    if (points.size() < 2) return;
    float total = 0.0f;
    std::vector<float> along{0.0f};
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += Vector2::Distance(points[i - 1], points[i]);
        along.push_back(total);
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i], b = points[i + 1];
        Vector2 n = Vector2{b.y - a.y, a.x - b.x}.Normalized() * (thickness * 0.5f);
        Color ca = gradient.Evaluate(total > 0 ? along[i] / total : 0.0f);
        Color cb = gradient.Evaluate(total > 0 ? along[i + 1] / total : 0.0f);
        int s = mesh.VertexCount();
        mesh.AddVert(Vector3{a + n}, ca, Vector2{});
        mesh.AddVert(Vector3{a - n}, ca, Vector2{});
        mesh.AddVert(Vector3{b + n}, cb, Vector2{});
        mesh.AddVert(Vector3{b - n}, cb, Vector2{});
        mesh.AddTriangle(s, s + 1, s + 3);
        mesh.AddTriangle(s + 3, s + 2, s);
        if (i > 0) {
            // Closes the outer gap of the turn with the previous segment's end.
            mesh.AddTriangle(s - 2, s, s - 1);
            mesh.AddTriangle(s - 1, s, s + 1);
        }
    }
}

namespace {

RectTransform* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rt = GetRectTransform(go);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

std::shared_ptr<Texture> Checker() {
    auto t = MakeTexture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool on = ((x / 16) + (y / 16)) % 2 == 0;
            std::uint8_t r = static_cast<std::uint8_t>(on ? 240 : 40 + x * 3);
            std::uint8_t g = static_cast<std::uint8_t>(on ? 200 : 60);
            std::uint8_t b = static_cast<std::uint8_t>(on ? 60 : 120 + y * 2);
            SetTexturePixel(*t, x, y, {r, g, b, 255});
        }
    t->SetIdentity("Demo/Checker", "Checker");
    return t;
}

}  // namespace

DemoScene* BuildDemoScene() {
    static DemoScene scene;
    scene = DemoScene{};
    GameObject* canvasGo = GameObject::Create<RectTransform>("Canvas");
    scene.canvas = canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    Transform* root = canvasGo->GetTransform();

    RectTransform* bg = Box("Background", root, {}, {});
    bg->SetAnchors({0, 0}, {1, 1});
    bg->GetGameObject()->AddComponent<Image>()->SetColor(Color::FromBytes(24, 34, 64));

    RectTransform* pic = Box("Picture", root, {0, 560}, {480, 480});
    auto* img = pic->GetGameObject()->AddComponent<Image>();
    img->SetSprite(MakeSprite(Checker()));
    img->SetRaycastTarget(false);

    RectTransform* labelRt = Box("Label", root, {0, 160}, {1000, 220});
    scene.label = labelRt->GetGameObject()->AddComponent<Text>();
    scene.label->SetFontSize(72);
    scene.label->SetAlignment(TextAnchor::MiddleCenter);
    scene.label->SetText("Quillmere\n<color=#FFD24A>\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85</color>");
    scene.label->SetRaycastTarget(false);

    RectTransform* buttonRt = Box("Button", root, {0, -200}, {520, 160});
    auto* buttonImage = buttonRt->GetGameObject()->AddComponent<Image>();
    buttonImage->SetColor(Color::FromBytes(46, 170, 110));
    scene.button = buttonRt->GetGameObject()->AddComponent<Button>();
    scene.button->OnClick().AddListener([] { ++scene.clicks; });
    RectTransform* caption = Box("Caption", buttonRt, {}, {});
    caption->SetAnchors({0, 0}, {1, 1});
    auto* captionText = caption->GetGameObject()->AddComponent<Text>();
    captionText->SetText("Play");
    captionText->SetFontSize(64);
    captionText->SetAlignment(TextAnchor::MiddleCenter);
    captionText->SetRaycastTarget(false);

    RectTransform* lineRt = Box("Line", root, {0, -620}, {900, 400});
    scene.line = lineRt->GetGameObject()->AddComponent<DemoLine>();
    scene.line->points = {{-400, -120}, {-150, 140}, {120, -120}, {400, 140}};
    scene.line->thickness = 36.0f;
    scene.line->gradient.SetKeys({{Color(0, 0.3f, 1), 0}, {Color(0, 1, 0.2f), 0.5f}, {Color(1, 0.2f, 0.6f), 1}},
                                 {{1, 0}, {1, 1}});
    scene.line->SetRaycastTarget(false);
    scene.line->SetVerticesDirty();
    return &scene;
}

}  // namespace platform
