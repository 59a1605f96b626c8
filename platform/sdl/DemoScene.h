// A small scene that shows the toolkit at work: a picture, a label with
// Latin and Arabic text, a button and a thick line mesh, on a canvas scaled
// from a 1080x1920 design. It is the template "Prefabs/Demo/DemoScene" of the
// resource store. The app shows it until the game is wired in; the window test
// compares its pixels in both backends.
#pragma once

#include <string>
#include <vector>

#include "platform/Graphic.h"
#include "platform/Gradient.h"

namespace platform {

class Button;
class Canvas;
class Text;

// A thick polyline coloured along its length by a gradient.
//   template fields: "points" [[x, y], ...] (local units), "thickness",
//   "gradient" {"colorKeys": [{"color": ..., "time": t}], "alphaKeys": [{"alpha": a, "time": t}]}
class DemoLine : public Graphic {
    QM_COMPONENT(DemoLine)

public:
    DemoLine() = default;

    std::vector<Vector2> points;
    float thickness = 20.0f;
    Gradient gradient;

    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    DemoLine(const DemoLine&) = default;
    void OnPopulateMesh(MeshBuilder& mesh) override;
};

// The demo's component types for templates (idempotent).
void RegisterDemoComponents();

struct DemoScene {
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    DemoLine* line = nullptr;
    int clicks = 0;
};

// Instantiates the demo template in the current engine. nullptr (with an error
// line, and nothing left in the scene) when the template is missing or damaged.
DemoScene* BuildDemoScene();

}  // namespace platform
