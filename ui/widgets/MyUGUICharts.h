// Circular custom-mesh graphics: a pie chart of coloured pieces, a radar chart
// with one value per spoke, and a ring or disc. Angles are degrees clockwise
// from the top.
#pragma once

#include <vector>

#include "platform/Graphic.h"

// Changes made through SetDensity, SetIsTransparency or Pieces() are only stored; call Refresh()
// after them to have the mesh rebuilt.
class MyUGUIPieChart : public platform::Graphic {
    QM_COMPONENT(MyUGUIPieChart)
public:
    struct Piece {
        Piece(float value, platform::Color color) : Value(value), Color(color) {}
        // A share of the full circle, not normalised against the other pieces: 0.3 spans 108
        // degrees.
        float Value;
        platform::Color Color;
    };

    MyUGUIPieChart();

    float Radius() const { return _radius; }
    void SetRadius(float v);
    float Rotation() const { return _rotation; }
    void SetRotation(float v);
    float Fill() const { return _fill; }
    void SetFill(float v);
    int Density() const { return _density; }
    void SetDensity(int v);
    bool IsTransparency() const { return _isTransparency; }
    void SetIsTransparency(bool v) { _isTransparency = v; }
    // This is the live list. Adding or removing pieces can invalidate references to its elements.
    std::vector<Piece>& Pieces() { return _pieces; }
    void Refresh() { SetAllDirty(); }

protected:
    MyUGUIPieChart(const MyUGUIPieChart&) = default;
    void Start() override;
    void OnPopulateMesh(platform::MeshBuilder& mesh) override;

private:
    // Drawn at half this value: 100 reaches 50 units from the centre. Start overwrites it when the
    // object has a rect transform.
    float _radius = 100;
    float _rotation = 0;
    float _fill = 100;
    int _density = 100;
    bool _isTransparency = false;
    std::vector<Piece> _pieces;
};

class MyUGUIRadarChart : public platform::Graphic {
    QM_COMPONENT(MyUGUIRadarChart)
public:
    MyUGUIRadarChart() = default;

    float Radius() const { return _radius; }
    void SetRadius(float v);
    float Rotation() const { return _rotation; }
    void SetRotation(float v);
    // One value per spoke, evenly spaced from the top. 1 reaches half of _radius, and values are
    // not clamped. An area needs at least three; call Refresh() after editing.
    std::vector<float>& Verticles() { return _verticles; }
    void Refresh() { SetAllDirty(); }

protected:
    MyUGUIRadarChart(const MyUGUIRadarChart&) = default;
    void Start() override;
    void OnPopulateMesh(platform::MeshBuilder& mesh) override;

private:
    float _radius = 100;
    float _rotation = 0;
    // The parentheses matter: braces would make a list of two values, 6 and 1, instead of six
    // spokes at 1.
    std::vector<float> _verticles = std::vector<float>(6, 1.0f);
};

class MyUGUICircle : public platform::Graphic {
    QM_COMPONENT(MyUGUICircle)
public:
    MyUGUICircle() = default;

    bool IsFill() const { return _isFill; }
    // Stores only; Refresh() makes the change visible.
    void SetIsFill(bool v) { _isFill = v; }
    float Radius() const { return _radius; }
    void SetRadius(float v);
    float Thickness() const { return _thickness; }
    void SetThickness(float v);
    float Rotation() const { return _rotation; }
    void SetRotation(float v);
    float Degrees() const { return _degrees; }
    void SetDegrees(float v);
    int Density() const { return _density; }
    void SetDensity(int v);
    void Refresh() { SetAllDirty(); }

protected:
    MyUGUICircle(const MyUGUICircle&) = default;
    void Start() override;
    void OnPopulateMesh(platform::MeshBuilder& mesh) override;

private:
    bool _isFill = true;
    float _radius = 100;
    // Counts only while _isFill is false, and it starts as true.
    float _thickness = 3;
    float _rotation = 0;
    // The arc's length from the start angle: 90 draws a quarter, 360 the whole ring.
    float _degrees = 360;
    int _density = 100;
};
