// World meshes built from vertex and triangle lists, the filter that shows one
// on an object and the renderer that draws it with its material.
//
// A mesh renderer draws the mesh of the filter on its own object, in world
// space through the main camera (an orthographic view along the camera's
// forward axis, its rotation included; without a camera world x and y are
// screen pixels), as a draw-list command of kind mesh, before the camera's
// canvases like the trails. Renderers draw by `sortingOrder`, then in the
// order they were enabled; the triangles of one mesh far to near.
//
// The material's shader says how ("shader" in the material file):
//   "" / "unlit"  every triangle in "_Color" (default white)
//   "lit"         "_Color" shaded by a light from the upper left, in front
//   "dissolve"    lit, with holes where a fixed noise lies below
//                 "_Alpha_Clip_Threshold" (0: whole, 1: gone) and a glowing
//                 rim of "_Edge_Color", "_Edge_Width" wide in noise units
//   "liquid"      lit, cut at a surface "_Fill" world units above the
//                 object's origin, rising by "_Wobble_X" and "_Wobble_Z"
//                 times "_Wobble_Scale" (default 0.3) per world unit along
//                 x and z
#pragma once

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Camera;
class Material;
class Texture;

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

    // Built-in shapes of unit size about the origin: "Quad" (in the x-y
    // plane), "Plane" (in the x-z plane), "Cube", "Cylinder" (y up),
    // "Sphere", "Octahedron"; nullptr for another name.
    static std::shared_ptr<Mesh> Primitive(const std::string& name);

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
};

// The main camera's view of the world, its rotation included: screen pixels
// (origin bottom left, y up) and z = distance along the camera's forward axis.
Vector3 CameraWorldToScreen(const Camera& camera, Vector3 world);
Vector3 CameraScreenToWorld(const Camera& camera, Vector3 screen);

class MeshFilter : public Component {
    QM_COMPONENT(MeshFilter)

public:
    MeshFilter() = default;
    std::shared_ptr<Mesh> mesh;

    // "primitive": a built-in shape; or "vertices": [[x, y, z], ...] with
    // "triangles": [a, b, c, ...].
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    MeshFilter(const MeshFilter& other);
};

class MeshRenderer : public Component {
    QM_COMPONENT(MeshRenderer)

public:
    MeshRenderer() = default;
    ~MeshRenderer() override;
    // The material shared with other renderers (as set in the scene).
    std::shared_ptr<Material> sharedMaterial;
    int sortingOrder = 0;
    // This renderer's own material: a copy of the shared one made on first use
    // (an empty material when none is set), so changing it touches no other renderer.
    std::shared_ptr<Material> GetMaterial();
    // The material it draws with: its own once made, else the shared one.
    const Material* DrawingMaterial() const;

    // The mesh's commands for this frame (for tests and drawing).
    void Draw(DrawList& list);

    // "material": a material path; "sortingOrder".
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;

protected:
    MeshRenderer(const MeshRenderer& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    void RemoveDrawer();
    std::shared_ptr<Material> ownMaterial_;
    int drawerId_ = 0;
    // The dissolve's mask for the last threshold drawn.
    float maskThreshold_ = -1.0f;
    float maskEdge_ = -1.0f;
    std::shared_ptr<const Texture> bodyMask_;
};

void RegisterMeshComponents();

}  // namespace platform
