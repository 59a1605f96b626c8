// The builder that a graphic fills with its mesh: vertices (position, 8-bit
// colour, texture coordinate) and triangles of three vertex indices.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace platform {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;  // x = u (0 left), y = v (0 bottom)
};

class MeshBuilder {
public:
    void Clear();
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    void AddVert(Vector3 position, Color color, Vector2 uv);  // float colour -> 8-bit (clamp, round halves to even)
    void AddVert(const UIVertex& vertex);
    void AddTriangle(int a, int b, int c);
    // Four vertices and the triangles (0, 1, 2) and (2, 3, 0) of them.
    void AddQuad(const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3);

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    std::vector<UIVertex>& vertices() { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    UIVertex GetVert(int i) const { return vertices_.at(static_cast<std::size_t>(i)); }
    void SetVert(int i, const UIVertex& v) { vertices_.at(static_cast<std::size_t>(i)) = v; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
