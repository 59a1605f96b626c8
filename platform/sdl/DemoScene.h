// A small scene that shows the toolkit at work: a picture, a label with
// Latin and Arabic text, a button and a thick line mesh, on a canvas scaled
// from a 1080x1920 design. The app shows it until the game is wired in; the
// window test compares its pixels in both backends.
#pragma once

#include <string>

#include "platform/Graphic.h"
#include "platform/Gradient.h"

namespace platform {

class Button;
class Canvas;
class Text;

// A thick polyline coloured along its length by a gradient.
class DemoLine : public Graphic {
public:
    std::vector<Vector2> points;
    float thickness = 20.0f;
    Gradient gradient;

protected:
    void OnPopulateMesh(MeshBuilder& mesh) override;
};

struct DemoScene {
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    DemoLine* line = nullptr;
    int clicks = 0;
};

// Builds the scene in the current engine.
DemoScene* BuildDemoScene();

}  // namespace platform
