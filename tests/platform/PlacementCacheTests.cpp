// World matrices and rectangles are kept from one call to the next until a
// placement changes anywhere. Each way of changing one is made here after the
// values were asked for; the values must then be those computed afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/RectTransform.h"

using namespace platform;

namespace {

// Gives null both for a plain transform and for a null pointer, so callers can pass Parent()
// without checking whether there is one.
const RectTransform* AsRect(const Transform* t) { return dynamic_cast<const RectTransform*>(t); }

// The rectangle and placement computed from the local values alone.
Rect FreshRect(const RectTransform* rt) {
    const RectTransform* parent = AsRect(rt->Parent());
    // A root, or a rectangle under a plain transform, is measured against a parent of size zero,
    // so its size is its size delta alone.
    Rect pr = parent ? FreshRect(parent) : Rect{0, 0, 0, 0};
    // The anchors take a share of the parent's width and the size delta is added. Mid, for
    // example, spans the whole of Root's 400 and adds -20, giving 380; Leaf then takes half of
    // that, 190, plus its own delta.
    float w = pr.width * (rt->AnchorMax().x - rt->AnchorMin().x) + rt->SizeDelta().x;
    float h = pr.height * (rt->AnchorMax().y - rt->AnchorMin().y) + rt->SizeDelta().y;
    // The rectangle is given relative to its pivot, which is the origin: with a pivot of (0, 1) it
    // runs from y = -h up to 0.
    return {-rt->Pivot().x * w, -rt->Pivot().y * h, w, h};
}

Vector3 FreshLocalPosition(const Transform* t) {
    const RectTransform* rt = AsRect(t);
    // A plain transform stores its local position directly. For a rectangle it is worked out below
    // from the anchors, so that the check does not lean on the kept LocalPosition().
    if (!rt) return t->LocalPosition();
    const RectTransform* parent = AsRect(rt->Parent());
    Rect pr = parent ? FreshRect(parent) : Rect{0, 0, 0, 0};
    // The reference point lies between the two anchors, as far along as the pivot says. Leaf has
    // anchors 0.25 to 0.75 and pivot 0 in x, giving 0.25; in y, 0 to 0.5 with pivot 1 gives 0.5.
    Vector2 a{rt->AnchorMin().x + (rt->AnchorMax().x - rt->AnchorMin().x) * rt->Pivot().x,
              rt->AnchorMin().y + (rt->AnchorMax().y - rt->AnchorMin().y) * rt->Pivot().y};
    Vector3 ap = rt->AnchoredPosition3D();
    return {pr.x + a.x * pr.width + ap.x, pr.y + a.y * pr.height + ap.y, ap.z};
}

Matrix4x4 FreshWorld(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(FreshLocalPosition(t), t->LocalEulerAngles(), t->LocalScale());
    // The parent's matrix stands on the left, so a point goes through the local placement first.
    // The recursion up to the root uses no kept matrix.
    return t->Parent() ? FreshWorld(t->Parent()) * local : local;
}

// The first difference between the kept values and fresh ones, or "".
std::string Stale(const std::vector<Transform*>& all) {
    // Asking each transform for its values also causes them to be kept, so this function both
    // checks the present state and prepares the next change.
    for (Transform* t : all) {
        Matrix4x4 kept = t->LocalToWorldMatrix(), fresh = FreshWorld(t);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::abs(kept.m[r][c] - fresh.m[r][c]) > 1e-4f) return t->Name() + " world matrix";
        if (const RectTransform* rt = AsRect(t)) {
            Rect a = rt->GetRect(), b = FreshRect(rt);
            if (std::abs(a.x - b.x) > 1e-4f || std::abs(a.y - b.y) > 1e-4f || std::abs(a.width - b.width) > 1e-4f ||
                std::abs(a.height - b.height) > 1e-4f)
                return t->Name() + " rectangle";
        }
    }
    return "";
}

TEST(PlacementCacheTest, KeptValuesFollowEveryChangeOfPlacement) {
    Engine engine;
    // Root / Mid / Leaf rectangles, a plain Holder / Plain chain, and Other.
    auto* root = GetRectTransform(GameObject::Create<RectTransform>("Root"));
    root->SetSizeDelta({400, 300});
    auto* mid = GetRectTransform(GameObject::Create<RectTransform>("Mid", root));
    mid->SetAnchors({0, 0}, {1, 1});
    mid->SetSizeDelta({-20, -10});
    auto* leaf = GetRectTransform(GameObject::Create<RectTransform>("Leaf", mid));
    leaf->SetAnchors({0.25f, 0}, {0.75f, 0.5f});
    leaf->SetPivot({0, 1});
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform()->SetLocalPosition({5, 6, 0});
    GameObject* plain = GameObject::Create("Plain", holder->GetTransform());
    plain->GetTransform()->SetLocalPosition({1, 2, 3});
    auto* other = GetRectTransform(GameObject::Create<RectTransform>("Other"));
    other->SetLocalScale({2, 3, 1});
    other->SetLocalPosition({50, 60, 0});

    // Built anew at each call from variables captured by reference. One case replaces Plain's
    // transform and another reassigns other, so a list made once would hold pointers to transforms
    // that no longer exist.
    auto all = [&] {
        return std::vector<Transform*>{root, mid, leaf, holder->GetTransform(), plain->GetTransform(), other};
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes are not undone: each case starts from the placement the earlier ones left, so
    // their order matters. Leaf, for instance, moves under Other and then to Root before Other is
    // destroyed.
    const std::vector<Case> cases = {
        {"a root moved", [&] { root->SetLocalPosition({10, 20, 0}); }},
        {"a root scaled", [&] { root->SetLocalScale({2, 2, 1}); }},
        {"a root turned", [&] { root->SetLocalEulerAngles({0, 0, 30}); }},
        {"a root turned about z", [&] { root->SetLocalRotationZ(45); }},
        {"a size", [&] { mid->SetSizeDelta({-40, -30}); }},
        {"anchors", [&] { mid->SetAnchors({0.1f, 0.2f}, {0.9f, 0.8f}); }},
        {"the lower anchor", [&] { mid->SetAnchorMin({0, 0}); }},
        {"the upper anchor", [&] { mid->SetAnchorMax({1, 0.5f}); }},
        {"a pivot", [&] { mid->SetPivot({0.2f, 0.7f}); }},
        {"an anchored position", [&] { mid->SetAnchoredPosition({7, -3}); }},
        {"an anchored position with depth", [&] { mid->SetAnchoredPosition3D({1, 2, 3}); }},
        {"the lower offset", [&] { mid->SetOffsetMin({4, 5}); }},
        {"the upper offset", [&] { mid->SetOffsetMax({-6, -7}); }},
        {"an inset from an edge", [&] { mid->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 8, 90); }},
        {"a size along the anchors", [&] { mid->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120); }},
        {"a plain parent moved", [&] { holder->GetTransform()->SetLocalPosition({-5, 9, 0}); }},
        {"a new parent", [&] { leaf->SetParent(other, false); }},
        {"a new parent, world place kept", [&] { leaf->SetParent(root, true); }},
        {"made a root", [&] { mid->SetParent(nullptr, false); }},
        {"a plain transform replaced by a rectangle", [&] { plain->AddComponent<RectTransform>(); }},
        {"an object under a moved parent destroyed", [&] {
             // Destruction waits for the Step.
             Destroy(other->GetGameObject());
             engine.Step();
             // Keeps all() from returning the destroyed transform; Root is simply checked twice
             // from then on.
             other = root;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An ASSERT, since a stale value here would make the outcome of the change below
        // meaningless.
        ASSERT_EQ(Stale(all()), "");  // asked for: the values are now kept
        k.change();
        EXPECT_EQ(Stale(all()), "");
    }
    // Confirms that the replacement case really gave Plain a rectangle as its transform.
    EXPECT_EQ(plain->GetTransform(), static_cast<Transform*>(GetRectTransform(plain)));
}

}  // namespace
