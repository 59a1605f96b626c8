/*
 * Turns a list of points into a mesh of thick, coloured segments. Given points are first filled
 * out with evenly spaced extra ones, then the running length at each is summed, and the mesh is
 * built from both lists, with the length deciding the colour for the horizontal modes. The two
 * derived lists must be rebuilt together and in that order whenever the points or the density
 * change, which _Rebuild() does before marking the graphic dirty. Loading only stores the fields,
 * and Start() does the first rebuild.
 */
#include "ui/widgets/MyUGUILine.h"

#include <algorithm>
#include <cmath>

#include "platform/Json.h"

#include <nlohmann/json.hpp>

namespace {

using platform::Vector2;

const std::vector<Vector2> kSamplePoints = {{-100, -100}, {-100, 100}, {0, 0}, {100, 100}, {100, -100}};

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A vector too short to have a usable direction becomes zero, so callers can test for that and
// nothing is divided by zero.
Vector2 Unit(Vector2 v) {
    const float length = Length(v);
    if (length <= 0.00001f) return {0, 0};
    return {v.x / length, v.y / length};
}

platform::Gradient DefaultGradient() {
    platform::Gradient gradient;
    gradient.SetKeys(
        {
            {{0, 0.3f, 1, 1}, 0.0f},
            {{0, 1, 1, 1}, 0.2f},
            {{0, 1, 0.2f, 1}, 0.4f},
            {{1, 1, 0, 1}, 0.6f},
            {{1, 0, 0, 1}, 0.8f},
            {{1, 0.2f, 0.6f, 1}, 1.0f},
        },
        {{1.0f, 1.0f}, {0.0f, 1.0f}});
    return gradient;
}

}  // namespace

MyUGUILine::MyUGUILine() : _listPoint(kSamplePoints), _listFullPoint(kSamplePoints) {}

void MyUGUILine::Awake() {
    // A gradient set before this point is kept; the rainbow only fills the gap.
    if (!_color) _color = DefaultGradient();
}

void MyUGUILine::Start() { _Rebuild(); }

void MyUGUILine::SetPoints(std::vector<Vector2> points) {
    _listPoint = std::move(points);
    _Rebuild();
}

// Takes effect when the mesh is next built; unlike SetPoints() and SetDensity() it does not ask
// for that, so follow it with Refresh().
void MyUGUILine::SetThickness(float thickness) { _thickness = std::max(thickness, 0.1f); }

void MyUGUILine::SetDensity(int density) {
    _numExtraPointForSegment = std::clamp(density, 0, 5);
    _Rebuild();
}

void MyUGUILine::Refresh() { _Rebuild(); }

void MyUGUILine::_Rebuild() {
    _FindAllPoints();
    // Reads _listFullPoint, so it has to come after _FindAllPoints().
    _CalculateLength();
    SetAllDirty();
}

// Each segment gets its start point and then the extra ones, and the last point is added alone.
// With a density of 1, the segment from (-100, -100) to (-100, 100) gains (-100, 0), and five
// points become nine.
void MyUGUILine::_FindAllPoints() {
    _listFullPoint.clear();
    for (std::size_t i = 0; i < _listPoint.size(); ++i) {
        _listFullPoint.push_back(_listPoint[i]);
        if (_numExtraPointForSegment <= 0 || i + 1 >= _listPoint.size()) continue;
        const Vector2 a = _listPoint[i];
        const Vector2 b = _listPoint[i + 1];
        const float steps = static_cast<float>(_numExtraPointForSegment + 1);
        for (int k = 1; k <= _numExtraPointForSegment; ++k) {
            const float t = static_cast<float>(k) / steps;
            _listFullPoint.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
}

// Entry k is the distance along the line to full point k. The five sample points give 0, 200,
// about 341.4, 482.8 and 682.8. With no points the list still holds the single 0.
void MyUGUILine::_CalculateLength() {
    _listFullLength.clear();
    _listFullLength.push_back(0);
    _totalLength = 0;
    for (std::size_t k = 1; k < _listFullPoint.size(); ++k) {
        _totalLength += Length(_listFullPoint[k] - _listFullPoint[k - 1]);
        _listFullLength.push_back(_totalLength);
    }
}

// Horizontal modes colour by distance along the line, vertical ones by the side of the line. For
// the sample points, point 1 sits at 200 / 682.8, about 0.29 of the gradient, or 0.71 when
// reversed.
platform::Color32 MyUGUILine::_GetColor(int pointIndex, bool isBot) const {
    float position = 0;
    auto along = [&] {
        if (pointIndex < 0 || static_cast<std::size_t>(pointIndex) >= _listFullLength.size() || _totalLength <= 0)
            return 0.0f;  // a line of no length takes the gradient's start
        return _listFullLength[static_cast<std::size_t>(pointIndex)] / _totalLength;
    };
    switch (_colorType) {
        case EColorType::Horizontal: position = along(); break;
        case EColorType::ReverseHorizontal: position = 1 - along(); break;
        case EColorType::Vertical: position = isBot ? 0.0f : 1.0f; break;
        case EColorType::ReverseVertical: position = isBot ? 1.0f : 0.0f; break;
        // Reached by a number outside the enum, which Deserialize() can store since it casts
        // without a check.
        default: return platform::Color::White().ToColor32();
    }
    const platform::Gradient& gradient = _color ? *_color : platform::Gradient();
    return gradient.Evaluate(position).ToColor32();
}

void MyUGUILine::OnPopulateMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    // Counts segments; zero or one point gives none, and the mesh stays empty.
    const int n = static_cast<int>(_listFullPoint.size()) - 1;
    if (n < 1) return;
    const platform::Vector3 scale = GetTransform()->LocalScale();
    auto point = [&](int i) {
        const Vector2 p = _listFullPoint[static_cast<std::size_t>(i)];
        return Vector2{p.x * scale.x, p.y * scale.y};
    };
    const platform::Vector4 uv{0, 0, 0, 0};
    auto add = [&](Vector2 p, platform::Color32 c) { mesh.AddVert({p.x, p.y, 0}, c, uv); };

    for (int i = 0; i < n; ++i) {
        const Vector2 a = point(i);
        const Vector2 b = point(i + 1);
        // The direction turned a quarter to the right. A segment going right has the normal (0,
        // -1), so a + o is its lower edge; going left, the same side is the upper edge. A segment
        // of no length gets a zero normal and collapses to a point.
        const Vector2 normal = Unit({b.y - a.y, a.x - b.x});
        const Vector2 o = normal * (_thickness * 0.5f);
        // Only the first segment adds a full start pair here; the join code decides which start
        // vertices later segments add or reuse.
        if (i == 0) {
            add(a + o, _GetColor(0, true));
            add(a - o, _GetColor(0, false));
        }
        Vector2 p = b + o;
        Vector2 m = b - o;
        Vector2 d{0, 0};
        const bool hasNext = i + 1 < n;
        if (hasNext) {
            const Vector2 c = point(i + 2);
            const Vector2 ab = a - b;
            const Vector2 cb = c - b;
            const Vector2 u = Unit(ab);
            const Vector2 v = Unit(cb);
            const double lengths = static_cast<double>(Length(ab)) * static_cast<double>(Length(cb));
            double phi = 0;
            if (lengths >= 1e-15) {
                const double dot = static_cast<double>(ab.x) * cb.x + static_cast<double>(ab.y) * cb.y;
                // Rounding can push the quotient slightly past 1, where acos gives NaN.
                phi = std::acos(std::clamp(dot / lengths, -1.0, 1.0));
            }
            // The sign of the cross product tells which way the line turns, and so whether the a +
            // o side is shortened or lengthened at the corner.
            const float s = (u.x * v.y - u.y * v.x) >= 0 ? 1.0f : -1.0f;
            // How far an edge slides along the segment to meet the next edge. A right angle with
            // thickness 25 gives 12.5 / tan(45 degrees) = 12.5; a line going straight on has a phi
            // of 180 degrees and a shift close to 0.
            const float k = static_cast<float>(_thickness / (2.0 * std::tan(phi / 2.0)));
            // A repeated point (no direction) or a line turning straight back
            // (no angle) has no miter: the corner is left unshifted rather than
            // sent to infinity.
            if ((u.x != 0 || u.y != 0) && std::isfinite(k)) d = u * (s * k);
        }
        switch (_joinType) {
            // Each segment is a quad with four vertices of its own, so corners are neither shifted
            // nor filled.
            case EJoinType::None: {
                if (i >= 1) {
                    add(a + o, _GetColor(i, true));
                    add(a - o, _GetColor(i, false));
                }
                add(p, _GetColor(i + 1, true));
                add(m, _GetColor(i + 1, false));
                const int vc = mesh.VertexCount();
                mesh.AddTriangle(vc - 4, vc - 3, vc - 1);
                mesh.AddTriangle(vc - 1, vc - 2, vc - 4);
                break;
            }
            case EJoinType::Miter: {
                if (hasNext) {
                    // The two edges slide in opposite ways, one growing as the other shrinks. The
                    // next segment starts from this same pair, so neighbours share their corner
                    // vertices.
                    p = p + d;
                    m = m - d;
                }
                add(p, _GetColor(i + 1, true));
                add(m, _GetColor(i + 1, false));
                const int vc = mesh.VertexCount();
                mesh.AddTriangle(vc - 4, vc - 3, vc - 1);
                mesh.AddTriangle(vc - 1, vc - 2, vc - 4);
                break;
            }
            case EJoinType::Bevel: {
                if (i >= 1) {
                    // The last two vertices are the previous m and p. Adding this segment's square
                    // start corner closes a triangle over the corner on the a - o side.
                    add(a - o, _GetColor(i, false));
                    const int vc = mesh.VertexCount();
                    mesh.AddTriangle(vc - 1, vc - 2, vc - 3);
                }
                if (hasNext) p = p + d;
                // m goes in before p, the reverse of the other joins, so that p is the newest
                // vertex. After the next segment adds its start corner and end pair, that p is
                // found at vc - 4.
                add(m, _GetColor(i + 1, false));
                add(p, _GetColor(i + 1, true));
                const int vc = mesh.VertexCount();
                mesh.AddTriangle(vc - 4, vc - 3, vc - 2);
                mesh.AddTriangle(vc - 2, vc - 1, vc - 4);
                break;
            }
        }
    }
}

void MyUGUILine::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    using platform::json::Field;
    platform::Graphic::Deserialize(f, ctx);
    _colorType = static_cast<EColorType>(Field<int>(f, "colorType", static_cast<int>(_colorType)));
    _joinType = static_cast<EJoinType>(Field<int>(f, "joinType", static_cast<int>(_joinType)));
    // Applies the same limits as the setters, without their rebuild.
    _thickness = std::max(Field<float>(f, "thickness", _thickness), 0.1f);
    _numExtraPointForSegment = std::clamp(Field<int>(f, "density", _numExtraPointForSegment), 0, 5);
    if (auto it = f.find("points"); it != f.end() && it->is_array()) {
        // An array replaces the points, even when empty; without one the present points stay.
        _listPoint.clear();
        for (const auto& p : *it) _listPoint.push_back(platform::json::ReadVector2(p, {0, 0}));
    }
}
