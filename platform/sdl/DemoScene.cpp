/*
 * Builds a small demo scene from a template and supplies the line graphic it uses. BuildDemoScene
 * registers the component classes, instantiates the template, finds the parts it needs and counts
 * button clicks in one static DemoScene. DemoLine reads its points, thickness and gradient from
 * the template and turns them into a strip of coloured quads.
 */
#include "platform/sdl/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace platform {

void DemoLine::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    if (points.size() < 2) return;
    float total = 0.0f;
    // Distance from the first point to each point, so that the gradient runs by length and not by
    // point count.
    std::vector<float> along{0.0f};
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += Vector2::Distance(points[i - 1], points[i]);
        along.push_back(total);
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i], b = points[i + 1];
        // Half the thickness at right angles to the segment: from (0,0) to (10,0) with thickness 4
        // it is (0,-2).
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
        // s - 2 and s - 1 are the end vertices of the previous quad, which is why every segment
        // must add exactly four vertices in this order.
        if (i > 0) {
            // Closes the outer gap of the turn with the previous segment's end.
            mesh.AddTriangle(s - 2, s, s - 1);
            mesh.AddTriangle(s - 1, s, s + 1);
        }
    }
}

// Fields absent from the JSON keep their present values, while a "points" array replaces the whole
// list.
void DemoLine::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    if (!f.is_object()) return;
    if (f.contains("points") && f["points"].is_array()) {
        points.clear();
        for (const auto& p : f["points"]) points.push_back(json::ReadVector2(p, {}));
    }
    thickness = json::Field(f, "thickness", thickness);
    if (f.contains("gradient") && f["gradient"].is_object()) {
        const auto& g = f["gradient"];
        std::vector<GradientColorKey> colorKeys;
        std::vector<GradientAlphaKey> alphaKeys;
        if (g.contains("colorKeys") && g["colorKeys"].is_array())
            for (const auto& k : g["colorKeys"])
                colorKeys.push_back({json::Field(k, "color", Color::White()), json::Field(k, "time", 0.0f)});
        else
            colorKeys = gradient.colorKeys();
        if (g.contains("alphaKeys") && g["alphaKeys"].is_array())
            for (const auto& k : g["alphaKeys"])
                alphaKeys.push_back({json::Field(k, "alpha", 1.0f), json::Field(k, "time", 0.0f)});
        else
            alphaKeys = gradient.alphaKeys();
        // SetKeys takes both lists together, so a list missing from the JSON was filled from the
        // current gradient above.
        gradient.SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }
    SetVerticesDirty();
}

void RegisterDemoComponents() {
    RegisterUIComponents();
    ComponentTypes().Ensure<DemoLine>("DemoLine");
}

DemoScene* BuildDemoScene() {
    static const char* const kPath = "Prefabs/Demo/DemoScene";
    static DemoScene scene;
    // Clears what an earlier build left, including the click count, so a failed build leaves no
    // old pointers behind.
    scene = DemoScene{};
    // Has to come before Instantiate, since the template picks its component classes by registered
    // name.
    RegisterDemoComponents();
    std::shared_ptr<Template> demo = Resources::Load<Template>(kPath);
    if (!demo) {
        Log::Error(std::string("[DemoScene] BuildDemoScene(): the template \"") + kPath +
                   "\" is missing or damaged; the demo is not shown.");
        return nullptr;
    }
    GameObject* root = demo->Instantiate();
    // Filled apart from `scene`, which is assigned only once all four parts are found. A null root
    // leaves them null and ends in the same error.
    DemoScene built;
    if (root) {
        built.canvas = root->GetComponent<Canvas>();
        built.label = root->GetComponentInChild<Text>("Label");
        built.button = root->GetComponentInChild<Button>("Button");
        built.line = root->GetComponentInChild<DemoLine>("Line");
    }
    if (!built.canvas || !built.label || !built.button || !built.line) {
        Log::Error(std::string("[DemoScene] BuildDemoScene(): the template \"") + kPath +
                   "\" lacks its canvas, \"Label\" text, \"Button\" button or \"Line\" line; the demo is not shown.");
        if (root) {
            root->SetActive(false);
            Destroy(root);
        }
        return nullptr;
    }
    scene = built;
    // The listener counts in the static `scene`, the object the caller gets, not in the local
    // `built`.
    scene.button->OnClick().AddListener([] { ++scene.clicks; });
    return &scene;
}

}  // namespace platform
