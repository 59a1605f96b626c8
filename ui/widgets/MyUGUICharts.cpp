/*
 * Builds the meshes of three round graphics by walking around the centre in small angular steps or
 * from spoke to spoke. Setters clamp and store a value, and many of them mark the graphic dirty;
 * OnPopulateMesh then clears the mesh and rebuilds it from the fields alone. Start replaces the
 * radius with the smaller edge of the rectangle, so a radius chosen by code has to be set after
 * Start to last. All three place their points through At, which gives them the same zero angle and
 * direction.
 */
#include "ui/widgets/MyUGUICharts.h"

#include <algorithm>
#include <cmath>

#include "platform/RectTransform.h"

namespace {

using platform::Vector2;
using platform::Vector3;

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The point at `degrees` clockwise from the top, `distance` from the centre.
Vector3 At(float degrees, float rotation, float distance) {
    // Worked through with no rotation and a distance of 100: 0 degrees gives theta 270 and the
    // point (0, 100), the top; 90 degrees gives theta 180 and (100, 0), the right. Rotation is
    // added to the angle, so it also turns clockwise.
    const double theta = (270.0 - degrees - rotation) * kDegToRad;
    return {static_cast<float>(std::cos(theta) * -distance), static_cast<float>(std::sin(theta) * -distance), 0};
}

// Keeps the result within 1 to 200; zero and negative input become 1, which protects the divisions
// by density. One step covers 100 / density degrees: 200 gives half a degree, 100 one degree and 1
// a hundred degrees.
int ClampDensity(int v) { return v > 200 ? 200 : (v < 2 ? 1 : v); }

// Without a rect transform the caller's present radius comes back unchanged.
float SmallerEdge(const platform::Component* c, float fallback) {
    const platform::RectTransform* rt = platform::GetRectTransform(c);
    if (rt == nullptr) return fallback;
    const platform::Rect r = rt->GetRect();
    return std::min(r.width, r.height);
}

platform::UIVertex Vertex(Vector3 p, platform::Color32 c, platform::Vector4 uv = {0, 0, 0, 0}) {
    platform::UIVertex v;
    v.position = p;
    v.color = c;
    v.uv0 = uv;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- pie

MyUGUIPieChart::MyUGUIPieChart()
    : _pieces{Piece(0.3f, {1, 0, 0, 1}), Piece(0.4f, {0, 1, 0, 1}), Piece(0.3f, {0, 0, 1, 1})} {}

void MyUGUIPieChart::SetRadius(float v) {
    _radius = v;
    SetAllDirty();
}
void MyUGUIPieChart::SetRotation(float v) {
    _rotation = std::clamp(v, 0.0f, 360.0f);
    SetAllDirty();
}
void MyUGUIPieChart::SetFill(float v) {
    _fill = std::clamp(v, 0.0f, 100.0f);
    SetAllDirty();
}
// Does not mark the graphic dirty; the new density shows at the next rebuild, which Refresh()
// requests.
void MyUGUIPieChart::SetDensity(int v) { _density = ClampDensity(v); }

void MyUGUIPieChart::Start() { SetRadius(SmallerEdge(this, _radius)); }

void MyUGUIPieChart::OnPopulateMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    if (_pieces.empty() || _density <= 0) return;
    // The extra step makes up for the cut to a whole number, so the walk reaches the limit.
    // Density 3 moves 33.3 degrees at a time: ten steps end at about 333, and the eleventh is
    // clamped to 360.
    const int steps = static_cast<int>(_density * 3.6f) + 1;
    // Fill is a percentage, so 50 stops the pie at 180 degrees. The pieces are cut off there, not
    // squeezed to fit.
    const float limit = _fill * 3.6f;
    // The stored radius works as a diameter here, so a value taken from the smaller edge just fits
    // the rectangle.
    const float r = _radius / 2;
    Vector3 previous{0, 0, 0};
    std::size_t current = 0;
    float start = 0;
    const platform::UIVertex empty = Vertex({0, 0, 0}, platform::Color32{0, 0, 0, 0});
    auto wedge = [&](float degrees, platform::Color color) {
        const Vector3 p = At(degrees, _rotation, r);
        const platform::Color32 c = color.ToColor32();
        // The last two corners both lie at the centre, so the quad covers a triangle. With
        // transparency on, both are clear and the colour fades towards the centre.
        mesh.AddQuad(Vertex(previous, c), Vertex(p, c), _isTransparency ? empty : Vertex({0, 0, 0}, c), empty);
        previous = p;
    };
    for (int i = 0; i <= steps; ++i) {
        const float d = std::clamp(static_cast<float>(i) * 100.0f / static_cast<float>(_density), 0.0f, limit);
        if (i == 0) {
            previous = At(d, _rotation, r);
        } else {
            // The last piece has no end test and runs to the limit, so rounding, or values adding
            // up to less than 1, leaves no gap.
            if (current + 1 < _pieces.size()) {
                const float end = start + _pieces[current].Value * 360.0f;
                if (d > end) {
                    // Closes the old piece exactly on its boundary before changing colour. With
                    // the default pieces and density the first one ends at 108: the step to 109
                    // draws 108 in red and then 109 in green.
                    wedge(end, _pieces[current].Color);
                    ++current;
                    start = end;
                }
            }
            wedge(d, _pieces[current].Color);
        }
        if (d >= limit) break;
    }
}

// ---------------------------------------------------------------- radar

void MyUGUIRadarChart::SetRadius(float v) {
    _radius = v;
    SetAllDirty();
}
void MyUGUIRadarChart::SetRotation(float v) {
    _rotation = std::clamp(v, 0.0f, 360.0f);
    SetAllDirty();
}

void MyUGUIRadarChart::Start() { SetRadius(SmallerEdge(this, _radius)); }

void MyUGUIRadarChart::OnPopulateMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    const platform::Color32 c = GetColor().ToColor32();
    const int n = static_cast<int>(_verticles.size());
    // Guards the division when there are no values; only the centre vertex is then added.
    if (n >= 1) {
        const float step = 360.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            mesh.AddVert(Vertex(At(static_cast<float>(i) * step, _rotation,
                                   _verticles[static_cast<std::size_t>(i)] * _radius / 2),
                                c));
    }
    // Added after the n spokes, so the centre has index n, which the triangles below rely on.
    mesh.AddVert(Vertex({0, 0, 0}, c));
    for (int i = 0; i < n; ++i) {
        // Adding n before the remainder keeps the index from going negative: with six spokes,
        // spoke 0 pairs with 5. Together the two calls cover each sector in both winding orders,
        // so it faces both ways.
        mesh.AddTriangle(n, i, (i - 1 + n) % n);
        mesh.AddTriangle(n, i, (i + 1) % n);
    }
}

// ---------------------------------------------------------------- circle

void MyUGUICircle::SetRadius(float v) {
    _radius = v;
    SetAllDirty();
}
void MyUGUICircle::SetThickness(float v) {
    _thickness = v;
    SetAllDirty();
}
void MyUGUICircle::SetRotation(float v) {
    _rotation = std::clamp(v, 0.0f, 360.0f);
    SetAllDirty();
}
void MyUGUICircle::SetDegrees(float v) {
    _degrees = std::clamp(v, 0.0f, 360.0f);
    SetAllDirty();
}
void MyUGUICircle::SetDensity(int v) { _density = ClampDensity(v); }

void MyUGUICircle::Start() { SetRadius(SmallerEdge(this, _radius)); }

void MyUGUICircle::OnPopulateMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    if (_density <= 0) return;
    const int steps = static_cast<int>(_density * 3.6f) + 1;
    const platform::Color32 c = GetColor().ToColor32();
    Vector3 previousOuter{0, 0, 0};
    Vector3 previousInner{0, 0, 0};
    for (int i = 0; i <= steps; ++i) {
        // SetDegrees keeps the upper bound at zero or more, as std::clamp needs a low bound not
        // above the high one.
        const float d = std::clamp(static_cast<float>(i) * 100.0f / static_cast<float>(_density), 0.0f, _degrees);
        const Vector3 outer = At(d, _rotation, _radius);
        // The thickness is taken inwards from the radius: 100 with a thickness of 3 puts the inner
        // edge at 97. A filled circle ignores it and uses the centre.
        const Vector3 inner = _isFill ? Vector3{0, 0, 0} : At(d, _rotation, _radius - _thickness);
        // The first quad starts from the centre with its new points on one spoke, so it has no
        // area. Across each quad u runs from 0 to 1 along the arc, and v from 0 at the inner edge
        // to 1 at the outer.
        mesh.AddQuad(Vertex(previousOuter, c, {0, 1, 0, 0}), Vertex(outer, c, {1, 1, 0, 0}),
                     Vertex(inner, c, {1, 0, 0, 0}), Vertex(previousInner, c, {0, 0, 0, 0}));
        previousOuter = outer;
        previousInner = inner;
        if (d >= _degrees) break;
    }
}
