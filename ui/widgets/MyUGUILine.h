// A thick polyline through 2D points, coloured from a gradient along its
// length or across its width. The board draws the joining path with it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Gradient.h"
#include "platform/Graphic.h"

// Keeps the points as given, the filled-out points and the running lengths side by side; the last
// two are derived and go stale unless rebuilt from the first. SetPoints(), SetDensity() and
// Refresh() rebuild them and request a new mesh, while the other setters only store a value for
// the next build.
class MyUGUILine : public platform::Graphic {
    QM_COMPONENT(MyUGUILine)
public:
    // None leaves corners open, Bevel fills them with a triangle, and Miter extends the edges
    // until they meet.
    enum class EJoinType : std::int32_t { None = 0, Bevel = 1, Miter = 2 };
    enum class EColorType : std::int32_t { Horizontal = 0, Vertical = 1, ReverseHorizontal = 2, ReverseVertical = 3 };

    MyUGUILine();

    const std::vector<platform::Vector2>& Points() const { return _listPoint; }
    void SetPoints(std::vector<platform::Vector2> points);
    float Thickness() const { return _thickness; }
    void SetThickness(float thickness);
    int Density() const { return _numExtraPointForSegment; }
    void SetDensity(int density);
    EJoinType JoinType() const { return _joinType; }
    void SetJoinType(EJoinType joinType) { _joinType = joinType; }
    EColorType ColorType() const { return _colorType; }
    void SetColorType(EColorType colorType) { _colorType = colorType; }
    // Needs a gradient to be present, so call it after Awake() or SetColorGradient().
    const platform::Gradient& ColorGradient() const { return *_color; }
    void SetColorGradient(platform::Gradient gradient) { _color = std::move(gradient); }
    const std::vector<platform::Vector2>& FullPoints() const { return _listFullPoint; }
    // Empty until the first rebuild, then the distance from the start to each full point.
    const std::vector<float>& FullLengths() const { return _listFullLength; }
    float TotalLength() const { return _totalLength; }

    void Refresh();
    // The index counts full points, not given ones; isBot matters only to the vertical modes.
    platform::Color32 _GetColor(int pointIndex, bool isBot = true) const;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    MyUGUILine(const MyUGUILine&) = default;
    void Awake() override;
    void Start() override;
    void OnPopulateMesh(platform::MeshBuilder& mesh) override;

private:
    void _FindAllPoints();
    void _CalculateLength();
    void _Rebuild();

    // Empty means not set, which lets Awake() tell a chosen gradient from a missing one.
    std::optional<platform::Gradient> _color;
    EColorType _colorType = EColorType::Horizontal;
    EJoinType _joinType = EJoinType::Bevel;
    float _thickness = 25;
    int _numExtraPointForSegment = 0;
    std::vector<platform::Vector2> _listPoint;
    std::vector<platform::Vector2> _listFullPoint;
    std::vector<float> _listFullLength;
    float _totalLength = 0;
};
