/*
 * Builds triangle meshes, from named shapes or from listed vertices, and draws them as flat-shaded
 * 2D triangles through the UI system. A MeshFilter holds the mesh, and the MeshRenderer on the
 * same object reads it at each draw. While enabled, the renderer keeps one world drawer
 * registered, whose callback leads to Draw. Draw takes each triangle to world space, clips it for
 * liquid, shades and projects it, sorts the results far to near and emits one command. The
 * dissolve mask is kept between draws and rebuilt when its threshold or edge changes.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/Canvas.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/GraphicTexture.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"

namespace platform {

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
}

// Checks against the vertices held now, so these must be set first. With 4 vertices, indices 0 to
// 3 are accepted; a 4, a negative index or a list of 5 entries leaves no triangles at all, not the
// old ones. An empty list is valid.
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
        // Not normalised yet: its length is twice the triangle's area, so larger triangles weigh
        // more in the normal of a shared vertex.
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vector3& n : normals_) n = n.Normalized();
}

// ---- built-in shapes ----

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Builder {
    std::vector<Vector3> v;
    std::vector<int> t;
    int Add(Vector3 p) {
        v.push_back(p);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c) { t.insert(t.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Make() {
        auto m = std::make_shared<Mesh>();
        // Vertices go in first because SetTriangles checks indices against them, and normals last
        // because they need both. The lists are moved out, so a Builder makes one mesh.
        m->SetVertices(std::move(v));
        m->SetTriangles(std::move(t));
        m->RecalculateNormals();
        return m;
    }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
    Builder b;
    if (name == "Quad" || name == "Plane") {
        const bool flat = name == "Plane";
        auto at = [&](float x, float y) { return flat ? Vector3{x, 0.0f, y} : Vector3{x, y, 0.0f}; };
        // C++ leaves the order of these Add calls open, so the corners may be stored in any order,
        // but each index still goes with its own corner. The winding makes a Quad's normal -z and
        // a Plane's +y.
        b.Quad(b.Add(at(-0.5f, -0.5f)), b.Add(at(-0.5f, 0.5f)), b.Add(at(0.5f, 0.5f)), b.Add(at(0.5f, -0.5f)));
    } else if (name == "Cube") {
        // Four corners per face, so that each face keeps its own normal.
        const std::array<std::array<Vector3, 4>, 6> faces = {{
            {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
            {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
            {{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
            {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
            {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
            {{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
        }};
        for (const auto& f : faces) {
            int i[4];
            for (int k = 0; k < 4; ++k) i[k] = b.Add(f[static_cast<std::size_t>(k)] * 0.5f);
            b.Quad(i[0], i[1], i[2], i[3]);
        }
    } else if (name == "Cylinder") {
        constexpr int kSides = 24;
        const int top = b.Add({0, 0.5f, 0}), bottom = b.Add({0, -0.5f, 0});
        for (int k = 0; k < kSides; ++k) {
            const float a0 = 2 * kPi * static_cast<float>(k) / kSides, a1 = 2 * kPi * static_cast<float>(k + 1) / kSides;
            const Vector3 p0{0.5f * std::sin(a0), 0, 0.5f * std::cos(a0)}, p1{0.5f * std::sin(a1), 0, 0.5f * std::cos(a1)};
            // Each side adds its own four rim points, shared by its wall and its two cap
            // triangles; only the two centres are common to all sides. That makes 2 + 24 * 4 = 98
            // vertices.
            const int t0 = b.Add(p0 + Vector3{0, 0.5f, 0}), t1 = b.Add(p1 + Vector3{0, 0.5f, 0});
            const int b0 = b.Add(p0 - Vector3{0, 0.5f, 0}), b1 = b.Add(p1 - Vector3{0, 0.5f, 0});
            b.Quad(b0, t0, t1, b1);
            b.Tri(top, t1, t0);
            b.Tri(bottom, b0, b1);
        }
    } else if (name == "Sphere") {
        constexpr int kLongitudes = 20, kLatitudes = 12;
        // Both loops include their end: the last column repeats the positions of the first,
        // closing the ring without index wrap-around. That gives 13 rows of 21 points, 273 in all.
        for (int i = 0; i <= kLatitudes; ++i)
            for (int j = 0; j <= kLongitudes; ++j) {
                const float lat = kPi * static_cast<float>(i) / kLatitudes, lon = 2 * kPi * static_cast<float>(j) / kLongitudes;
                b.Add({0.5f * std::sin(lat) * std::sin(lon), 0.5f * std::cos(lat), 0.5f * std::sin(lat) * std::cos(lon)});
            }
        for (int i = 0; i < kLatitudes; ++i)
            for (int j = 0; j < kLongitudes; ++j) {
                const int a = i * (kLongitudes + 1) + j, c = a + kLongitudes + 1;
                // At the poles a whole row falls on one point, so the triangle with two corners
                // there has no area and is left out.
                if (i > 0) b.Tri(a, a + 1, c);
                if (i + 1 < kLatitudes) b.Tri(a + 1, c + 1, c);
            }
    } else if (name == "Octahedron") {
        const int px = b.Add({0.5f, 0, 0}), nx = b.Add({-0.5f, 0, 0}), py = b.Add({0, 0.5f, 0});
        const int ny = b.Add({0, -0.5f, 0}), pz = b.Add({0, 0, 0.5f}), nz = b.Add({0, 0, -0.5f});
        for (int y : {py, ny}) {
            b.Tri(y, px, pz);
            b.Tri(y, pz, nx);
            b.Tri(y, nx, nz);
            b.Tri(y, nz, px);
        }
    } else {
        return nullptr;
    }
    return b.Make();
}

// ---- the camera's view ----

Vector3 CameraWorldToScreen(const Camera& camera, Vector3 world) {
    const Vector2 s = UISystem::Current().ScreenSize();
    const float upp = camera.UnitsPerPixel();
    const Vector3 view = camera.GetTransform()->InverseTransformPoint(world);
    // Depth does not enter the division, so distance does not shrink anything; z passes through
    // for sorting. On a screen 800 wide with 0.01 units per pixel, view x = 1 lands at 100 + 400 =
    // 500.
    return {view.x / upp + s.x * 0.5f, view.y / upp + s.y * 0.5f, view.z};
}

Vector3 CameraScreenToWorld(const Camera& camera, Vector3 screen) {
    const Vector2 s = UISystem::Current().ScreenSize();
    const float upp = camera.UnitsPerPixel();
    return camera.GetTransform()->TransformPoint({(screen.x - s.x * 0.5f) * upp, (screen.y - s.y * 0.5f) * upp, screen.z});
}

// ---- filter ----

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other), mesh(other.mesh ? std::make_shared<Mesh>(*other.mesh) : nullptr) {}

// A named shape wins over listed vertices. An unknown name leaves mesh null, and Draw then shows
// nothing.
void MeshFilter::Deserialize(const nlohmann::json& fields, TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    if (!fields.is_object()) return;
    const std::string primitive = json::Field<std::string>(fields, "primitive", "");
    if (!primitive.empty()) {
        mesh = Mesh::Primitive(primitive);
        if (!mesh) Log::Error("[MeshFilter] Deserialize(): no built-in shape \"" + Log::StripControlCharacters(primitive) + "\".");
        return;
    }
    if (!fields.contains("vertices") || !fields["vertices"].is_array()) return;
    std::vector<Vector3> vertices;
    for (const auto& v : fields["vertices"]) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            Log::Error("[MeshFilter] Deserialize(): a vertex is not [x, y, z]; the mesh is left empty.");
            return;
        }
        vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    std::vector<int> triangles;
    // Anything that is not an integer becomes -1, which SetTriangles refuses, so one bad entry
    // clears all triangles instead of shifting the later ones.
    if (fields.contains("triangles") && fields["triangles"].is_array())
        for (const auto& i : fields["triangles"]) triangles.push_back(i.is_number_integer() ? i.get<int>() : -1);
    mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
}

// ---- renderer ----

namespace {

constexpr int kNoiseSize = 64;
constexpr int kMaskSize = 256;

// A fixed, smooth noise in [0, 1): three octaves of value noise.
const std::vector<float>& DissolveNoise() {
    static const std::vector<float> noise = [] {
        // Turns a grid point and octave into a repeatable value: equal input gives equal output,
        // so neighbouring cells agree on the corners they share. Unsigned arithmetic wraps without
        // undefined behaviour, and the largest result, 65535 / 65536, stays below 1.
        auto lattice = [](int x, int y, int seed) {
            std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                              static_cast<std::uint32_t>(seed) * 0xC2B2AE3Du;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            return static_cast<float>(h & 0xFFFFu) / 65536.0f;
        };
        std::vector<float> out(static_cast<std::size_t>(kNoiseSize) * kNoiseSize);
        for (int y = 0; y < kNoiseSize; ++y)
            for (int x = 0; x < kNoiseSize; ++x) {
                float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
                for (int octave = 0; octave < 3; ++octave) {
                    const int cell = 16 >> octave;  // 16, 8, 4 texels
                    const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
                    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                    float tx = fx - x0, ty = fy - y0;
                    // Eases the fraction so that the slope is zero at grid points and no creases
                    // show there: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay.
                    tx = tx * tx * (3 - 2 * tx);
                    ty = ty * ty * (3 - 2 * ty);
                    const float a = lattice(x0, y0, octave), b = lattice(x0 + 1, y0, octave);
                    const float c = lattice(x0, y0 + 1, octave), d = lattice(x0 + 1, y0 + 1, octave);
                    sum += amplitude * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
                    weight += amplitude;
                    amplitude *= 0.5f;
                }
                out[static_cast<std::size_t>(y) * kNoiseSize + x] = sum / weight;
            }
        // Spread to the whole range, so that a threshold of 0 shows all and 1 nothing.
        const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
        const float low = *lo, span = std::max(1e-6f, *hi - *lo);
        // Kept just below 1 because the mask cuts where noise < threshold; a value of exactly 1
        // would survive a threshold of 1.
        for (float& v : out) v = std::min(0.9999f, (v - low) / span);
        return out;
    }();
    return noise;
}

// Keeps the part of a convex polygon where f <= 0.
std::vector<Vector3> ClipBelow(const std::vector<Vector3>& polygon, const std::function<float(Vector3)>& f) {
    std::vector<Vector3> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float fa = f(a), fb = f(b);
        if (fa <= 0) out.push_back(a);
        // An edge that changes sides adds its crossing point: fa = -1 and fb = 3 give -1 / -4 =
        // 0.25 of the way from a to b. One value is above zero and the other is not, so fa - fb
        // cannot be zero. A triangle cut by a plane has at most 4 points.
        if ((fa <= 0) != (fb <= 0)) out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return out;
}

// Alpha is left as it is, so shading darkens a face without making it more transparent.
Color32 Scaled(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}.ToColor32(); }

struct Face {
    std::array<Vector2, 3> screen;  // y down
    std::array<Vector2, 3> uv;
    float depth;
    Color32 color;
};

}  // namespace

// Copies its own material, so tinting one object leaves its copy alone, while the shared one stays
// shared. The drawer id and the mask are not taken over, as the registration belongs to the
// original.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), sharedMaterial(other.sharedMaterial), sortingOrder(other.sortingOrder),
      ownMaterial_(other.ownMaterial_ ? std::make_shared<Material>(*other.ownMaterial_) : nullptr) {}

MeshRenderer::~MeshRenderer() { RemoveDrawer(); }

// The first call makes a private copy, and from then on DrawingMaterial prefers it, so a later
// change to sharedMaterial no longer shows on this renderer.
std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (!ownMaterial_) {
        ownMaterial_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    }
    return ownMaterial_;
}

const Material* MeshRenderer::DrawingMaterial() const {
    return ownMaterial_ ? ownMaterial_.get() : sharedMaterial.get();
}

void MeshRenderer::Deserialize(const nlohmann::json& fields, TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    const std::string path = json::Field<std::string>(fields, "material", "");
    if (!path.empty()) sharedMaterial = Resources::Load<Material>(path);  // a missing one is logged by the store
    sortingOrder = json::Field<int>(fields, "sortingOrder", sortingOrder);
}

void MeshRenderer::OnEnable() {
    if (drawerId_) return;
    // The callback captures a handle and not this, and looks the renderer up at each call, so that
    // one that is gone or inactive is skipped.
    Handle<MeshRenderer> self(this);
    drawerId_ = UISystem::Current().AddWorldDrawer(
        [self](DrawList& list) {
            if (MeshRenderer* r = self.Get(); r && r->IsActiveAndEnabled()) r->Draw(list);
        },
        sortingOrder);
}

void MeshRenderer::OnDisable() { RemoveDrawer(); }

// Runs from both OnDisable and the destructor; setting the id to 0 makes a second run do nothing.
// The engine or its UI system may already be gone, so each is checked before use.
void MeshRenderer::RemoveDrawer() {
    if (drawerId_ && Engine::HasCurrent())
        if (UISystem* s = UISystem::Find(Engine::Current())) s->RemoveWorldDrawer(drawerId_);
    drawerId_ = 0;
}

void MeshRenderer::Draw(DrawList& list) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    if (mesh == nullptr || mesh->TriangleCount() == 0) return;
    const Material* material = DrawingMaterial();
    const std::string shader = material ? material->shader : std::string();
    const bool isLit = shader == "lit" || shader == "dissolve" || shader == "liquid";
    const bool isDissolve = shader == "dissolve", isLiquid = shader == "liquid";
    const Color color = material ? material->GetColor("_Color", Color::White()) : Color::White();
    auto number = [material](const char* name, float fallback) { return material ? material->GetFloat(name, fallback) : fallback; };

    const Transform* t = GetTransform();
    const Matrix4x4 toWorld = t->LocalToWorldMatrix();
    const Vector3 origin = t->Position();
    const Camera* camera = Camera::Main();
    const float screenHeight = UISystem::Current().ScreenSize().y;
    auto project = [&](Vector3 world) { return camera ? CameraWorldToScreen(*camera, world) : world; };
    auto viewDirection = [&](Vector3 world) {
        return camera ? camera->GetTransform()->WorldToLocalMatrix().MultiplyVector(world) : world;
    };
    const Vector3 light = Vector3{-0.5f, 0.6f, -0.62f}.Normalized();  // toward the light, in view space

    // The liquid's surface: kept where f <= 0.
    const float fill = number("_Fill", 0.0f), tilt = number("_Wobble_Scale", 0.3f);
    const float wobbleX = number("_Wobble_X", 0.0f), wobbleZ = number("_Wobble_Z", 0.0f);
    // Height above the object's origin, less the fill level and the tilt of the surface. With fill
    // 0.2, tilt 0.3 and wobbleX 0.5, a point at (1, 0.3, 0) from the origin gives 0.3 - 0.2 - 0.15
    // = -0.05 and is kept.
    auto surface = [&](Vector3 p) {
        const Vector3 d = p - origin;
        return d.y - fill - tilt * (wobbleX * d.x + wobbleZ * d.z);
    };

    // The dissolve's chart: each triangle projected on the object-space plane
    // it faces most, over the mesh's bounds.
    Vector3 lo = mesh->Vertices()[0], hi = lo;
    for (const Vector3& v : mesh->Vertices()) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    auto chart = [&](Vector3 p, Vector3 n) {
        auto unit = [](float v, float a, float b) { return b > a ? (v - a) / (b - a) : 0.5f; };
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        if (ax >= ay && ax >= az) return Vector2{unit(p.z, lo.z, hi.z), unit(p.y, lo.y, hi.y)};
        if (ay >= az) return Vector2{unit(p.x, lo.x, hi.x), unit(p.z, lo.z, hi.z)};
        return Vector2{unit(p.x, lo.x, hi.x), unit(p.y, lo.y, hi.y)};
    };

    std::vector<Face> faces;
    const auto& vertices = mesh->Vertices();
    const auto& triangles = mesh->Triangles();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::array<Vector3, 3> local = {vertices[static_cast<std::size_t>(triangles[i])],
                                              vertices[static_cast<std::size_t>(triangles[i + 1])],
                                              vertices[static_cast<std::size_t>(triangles[i + 2])]};
        std::vector<Vector3> polygon = {toWorld.MultiplyPoint(local[0]), toWorld.MultiplyPoint(local[1]),
                                        toWorld.MultiplyPoint(local[2])};
        // Taken before clipping, which can change or remove the first three points.
        const Vector3 worldNormal = Vector3::Cross(polygon[1] - polygon[0], polygon[2] - polygon[0]);
        if (isLiquid) polygon = ClipBelow(polygon, surface);
        if (polygon.size() < 3) continue;
        float shade = 1.0f;
        if (isLit) {
            Vector3 n = viewDirection(worldNormal).Normalized();
            // Flipping the normal lights both sides alike, so the winding does not affect the
            // shade.
            if (n.z > 0) n = n * -1.0f;  // the side that faces the camera
            // 0.4 is the floor for faces turned from the light, and 1 the most. A face square to
            // the camera has n = (0, 0, -1) and gets about 0.4 + 0.6 * 0.62 = 0.77.
            shade = 0.4f + 0.6f * std::max(0.0f, Vector3::Dot(n, light));
        }
        // The dissolve mask already holds the body's colour, so the vertices carry the shade
        // alone.
        const Color32 c = isDissolve ? Scaled(Color::White(), shade) : Scaled(color, shade);
        const Vector3 objectNormal = Vector3::Cross(local[1] - local[0], local[2] - local[0]);
        const Matrix4x4 toLocal = toWorld.Inverse();
        // Fans out from the first point, which works because the clipped polygon is convex: 4
        // points give the triangles 0-1-2 and 0-2-3.
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            Face f;
            float depth = 0.0f;
            const std::array<Vector3, 3> corners = {polygon[0], polygon[k], polygon[k + 1]};
            for (std::size_t j = 0; j < 3; ++j) {
                const Vector3 s = project(corners[j]);
                // Screen y grows upward in CameraWorldToScreen and downward in the face: on a
                // height of 600, 100 becomes 500.
                f.screen[j] = {s.x, screenHeight - s.y};
                depth += s.z;
                // Taken back to object space, so that the pattern stays on the mesh when the
                // object moves or turns.
                f.uv[j] = isDissolve ? chart(toLocal.MultiplyPoint(corners[j]), objectNormal) : Vector2{};
            }
            f.depth = depth / 3.0f;
            f.color = c;
            faces.push_back(f);
        }
    }
    if (faces.empty()) return;
    // Far to near: nearer faces cover the ones behind them.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });

    DrawCommand cmd;
    cmd.kind = DrawKind::Mesh;
    cmd.object = Name();
    for (const Face& f : faces)
        for (std::size_t j = 0; j < 3; ++j) {
            // Corners are not shared, because each face has its own flat colour; two faces take
            // six vertices.
            cmd.indices.push_back(static_cast<std::uint32_t>(cmd.vertices.size()));
            cmd.vertices.push_back({f.screen[j], f.color, f.uv[j]});
        }
    if (isDissolve) {
        const float threshold = std::clamp(number("_Alpha_Clip_Threshold", 0.0f), 0.0f, 1.0f);
        // At threshold 0 the rim goes too, so an object that has not begun to dissolve shows no
        // glow.
        const float edge = threshold > 0.0f ? std::max(0.0f, number("_Edge_Width", 0.08f)) : 0.0f;
        if (!bodyMask_ || threshold != maskThreshold_ || edge != maskEdge_) {
            // The body's colour where the noise lies above the rim, the rim's
            // glow just above the threshold, holes below it.
            const Color32 body = color.ToColor32();
            const Color32 rim = (material ? material->GetColor("_Edge_Color", Color{1.0f, 0.55f, 0.1f, 1.0f})
                                          : Color{1.0f, 0.55f, 0.1f, 1.0f})
                                    .ToColor32();
            // Finer than the noise (read between its texels), so that the
            // holes' edges stay sharp where the mask is magnified.
            auto mask = MakeTexture(kMaskSize, kMaskSize);
            const std::vector<float>& noise = DissolveNoise();
            auto noiseAt = [&noise](int x, int y) {
                return noise[static_cast<std::size_t>(std::clamp(y, 0, kNoiseSize - 1)) * kNoiseSize +
                             static_cast<std::size_t>(std::clamp(x, 0, kNoiseSize - 1))];
            };
            for (int y = 0; y < kMaskSize; ++y)
                for (int x = 0; x < kMaskSize; ++x) {
                    // Maps texel centres to noise positions. x = 0 gives 0.5 * 64 / 256 - 0.5 =
                    // -0.375, so floor gives -1 and tx is 0.625; a plain cast would give 0.
                    // noiseAt clamps the outside neighbour to the edge.
                    const float fx = (x + 0.5f) * kNoiseSize / kMaskSize - 0.5f, fy = (y + 0.5f) * kNoiseSize / kMaskSize - 0.5f;
                    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
                    const float tx = fx - x0, ty = fy - y0;
                    const float n = (noiseAt(x0, y0) * (1 - tx) + noiseAt(x0 + 1, y0) * tx) * (1 - ty) +
                                    (noiseAt(x0, y0 + 1) * (1 - tx) + noiseAt(x0 + 1, y0 + 1) * tx) * ty;
                    // With threshold 0.3 and edge 0.08, noise 0.2 is a hole, 0.35 rim and 0.5
                    // body. A hole keeps the rim's colour with alpha 0, so that only alpha changes
                    // across its border.
                    const Color32 px = n < threshold ? Color32{rim.r, rim.g, rim.b, 0} : n < threshold + edge ? rim : body;
                    SetTexturePixel(*mask, x, y, px);
                }
            bodyMask_ = mask;
            maskThreshold_ = threshold;
            maskEdge_ = edge;
        }
        cmd.texture = bodyMask_;
    }
    list.Add(std::move(cmd));
}

// Must run before either component is looked up by name in ComponentTypes().
void RegisterMeshComponents() {
    ComponentTypes().Ensure<MeshFilter>("MeshFilter");
    ComponentTypes().Ensure<MeshRenderer>("MeshRenderer");
}

}  // namespace platform
