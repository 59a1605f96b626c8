#include "platform/Mesh.h"

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"

namespace platform {

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    bool ok = triangles.size() % 3 == 0;
    for (int i : triangles) {
        if (i < 0 || i >= VertexCount()) ok = false;
    }
    if (!ok) {
        Log::Error("[Mesh] SetTriangles(): indices out of range or not in threes; triangles cleared.");
        triangles_.clear();
        return false;
    }
    triangles_ = std::move(triangles);
    return true;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3{});
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles_[t]);
        const auto b = static_cast<std::size_t>(triangles_[t + 1]);
        const auto c = static_cast<std::size_t>(triangles_[t + 2]);
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vector3& n : normals_) n = n.Normalized();
}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), sharedMaterial(other.sharedMaterial),
      ownMaterial_(other.ownMaterial_ ? std::make_shared<Material>(*other.ownMaterial_) : nullptr) {}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (!ownMaterial_) {
        ownMaterial_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    }
    return ownMaterial_;
}

void RegisterMeshComponents() {
    ComponentTypes().Ensure<MeshFilter>("MeshFilter");
    ComponentTypes().Ensure<MeshRenderer>("MeshRenderer");
}

}  // namespace platform
