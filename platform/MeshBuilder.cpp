/*
 * Appends vertices and triangle indices to two growing lists; indices are stored as given, with no
 * check against the vertex count.
 */
#include "platform/MeshBuilder.h"

namespace platform {

void MeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

void MeshBuilder::AddVert(Vector3 position, Color32 color, Vector4 uv0) { vertices_.push_back({position, color, uv0}); }

void MeshBuilder::AddVert(Vector3 position, Color color, Vector2 uv) {
    vertices_.push_back({position, color.ToColor32(), {uv.x, uv.y, 0, 0}});
}

void MeshBuilder::AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }

void MeshBuilder::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void MeshBuilder::AddQuad(const UIVertex& v0, const UIVertex& v1, const UIVertex& v2, const UIVertex& v3) {
    // Read before the vertices are appended, so it is the index of the first: with 4 present, the
    // triangles are (4, 5, 6) and (6, 7, 4).
    int s = VertexCount();
    vertices_.push_back(v0);
    vertices_.push_back(v1);
    vertices_.push_back(v2);
    vertices_.push_back(v3);
    AddTriangle(s, s + 1, s + 2);
    AddTriangle(s + 2, s + 3, s);
}

}  // namespace platform
