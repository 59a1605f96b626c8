// World meshes built from vertex and triangle lists, the filter that shows one
// on an object and the renderer that holds the material it is drawn with.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>
#include <vector>

namespace platform {

class Material;

class Mesh {
public:
    void Clear();
    void SetVertices(std::vector<Vector3> vertices) { vertices_ = std::move(vertices); }
    // Three vertex indices per triangle; a list with an index outside the
    // vertices or a length not a multiple of three is refused (logged, cleared).
    bool SetTriangles(std::vector<int> triangles);
    // One normal per vertex: the normalised sum of the faces around it.
    void RecalculateNormals();

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
};

class MeshFilter : public Component {
    QM_COMPONENT(MeshFilter)

public:
    MeshFilter() = default;
    std::shared_ptr<Mesh> mesh;

protected:
    MeshFilter(const MeshFilter&) = default;
};

class MeshRenderer : public Component {
    QM_COMPONENT(MeshRenderer)

public:
    MeshRenderer() = default;
    // The material shared with other renderers (as set in the scene).
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own material: a copy of the shared one made on first use
    // (an empty material when none is set), so changing it touches no other renderer.
    std::shared_ptr<Material> GetMaterial();

protected:
    MeshRenderer(const MeshRenderer& other);

private:
    std::shared_ptr<Material> ownMaterial_;
};

void RegisterMeshComponents();

}  // namespace platform
