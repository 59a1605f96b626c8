/*
 * These tests check what graphics put on screen at three depths: the mesh a component builds, the
 * command it leaves in the frame's draw list, and the pixels a renderer or material makes of it.
 * Most build a canvas through the fixture and set up components, then either step the engine and
 * look a command up by its object's name, or read the mesh straight from the image. Gradients,
 * curves and material pixels are also evaluated directly, without a frame. Expected positions rest
 * on boxes being centred in their parent.
 */
#include "UiFixture.h"
#include "platform/AnimationCurve.h"
#include "platform/Gradient.h"
#include "platform/MeshBuilder.h"
#include "platform/GraphicMaterial.h"
#include "platform/SoftwareRenderer.h"

namespace uitest {

class GraphicTest : public UiTest {};

// A mesh graphic that colours its vertices from a gradient along x.
class GradientBar : public Graphic {
public:
    Gradient gradient;
    // Each entry becomes a bottom and a top vertex, so entry k owns vertices 2k and 2k+1. The
    // default four give 8 vertices.
    std::vector<float> positions{0.0f, 0.25f, 0.5f, 1.0f};

protected:
    void OnPopulateMesh(MeshBuilder& mesh) override {
        mesh.Clear();
        for (float p : positions) {
            mesh.AddVert(Vector3{p * 100.0f, 0, 0}, gradient.Evaluate(p), Vector2{});
            mesh.AddVert(Vector3{p * 100.0f, 10, 0}, gradient.Evaluate(p), Vector2{});
        }
        // Steps from one vertex pair to the next and joins it to the pair after it. With 8
        // vertices, i runs 0, 2, 4, which makes three quads and 18 indices. The i + 3 bound stops
        // before the last pair, so fewer than two positions give no triangles.
        for (int i = 0; i + 3 < mesh.VertexCount(); i += 2) {
            mesh.AddTriangle(i, i + 1, i + 3);
            mesh.AddTriangle(i + 3, i + 2, i);
        }
    }
};

TEST_F(GraphicTest, GradientColoursMeshVerticesWithHalvesRoundedToEven) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeBox("Bar", canvas->GetTransform(), {}, {100, 10});
    auto* bar = go->AddComponent<GradientBar>();
    // Colour keys come first, then alpha keys, each written as value then time: here alpha falls
    // from 1 at time 0 to 0 at time 1.
    bar->gradient.SetKeys({{Color(0, 0, 0), 0.0f}, {Color(1, 0.6f, 0), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    engine->Step();
    const DrawCommand* cmd = UISystem::Current().GetDrawList().Find("Bar");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->kind, DrawKind::Mesh);
    ASSERT_EQ(cmd->vertices.size(), 8u);
    // At 0.5: red 0.5*255 = 127.5 -> 128, green 0.3*255 = 76.5 -> 76, alpha 127.5 -> 128.
    EXPECT_EQ(cmd->vertices[4].color, (Color32{128, 76, 0, 128}));
    // Vertex 2 belongs to position 0.25, and vertex 7 below to position 1.
    EXPECT_EQ(cmd->vertices[2].color, (Color32{64, 38, 0, 191}));  // 63.75, 38.25, 191.25
    EXPECT_EQ(cmd->vertices[7].color, (Color32{255, 153, 0, 0}));
    EXPECT_EQ(cmd->indices.size(), 18u);

    // Clamped outside the keys; two keys at one time: below it the first, at it the last.
    Gradient g;
    // Both alpha keys sit at time 1, so alpha is a step: still 1 at 0.99, and 0 from 1 onwards.
    g.SetKeys({{Color(0, 0.3f, 1), 0.0f}, {Color(1, 0.2f, 0.6f), 1.0f}}, {{1.0f, 1.0f}, {0.0f, 1.0f}});
    EXPECT_EQ(g.Evaluate(-3.0f), Color(0, 0.3f, 1, 1));
    EXPECT_EQ(g.Evaluate(0.99f).a, 1.0f);
    EXPECT_EQ(g.Evaluate(1.0f).a, 0.0f);
    EXPECT_EQ(g.Evaluate(7.0f), Color(1, 0.2f, 0.6f, 0));
}

TEST_F(GraphicTest, AnimationCurveHermiteAndClamp) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(5.0f), 4.0f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // The ease is 3t² - 2t³ with flat ends: at 0.25 that is 0.1875 - 0.03125 = 0.15625. The
    // midpoint alone would not tell it from a straight line.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

TEST_F(GraphicTest, DrawListRecordsClipGroupAlphaAndTint) {
    Canvas* canvas = MakeCanvas();
    GameObject* clip = MakeBox("Clip", canvas->GetTransform(), {0, 0}, {100, 50});
    clip->AddComponent<RectMask2D>();
    auto* group = clip->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    MakeImage("Red", clip->GetTransform(), {0, 0}, {400, 400}, Color(1, 0, 0, 1));
    MakeImage("Hidden", canvas->GetTransform(), {0, 0}, {10, 10})->GetGameObject()->SetActive(false);
    engine->Step();
    const DrawList& list = UISystem::Current().GetDrawList();
    EXPECT_EQ(list.Find("Hidden"), nullptr);
    const DrawCommand* red = list.Find("Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->kind, DrawKind::Quad);
    EXPECT_TRUE(red->hasClip);
    // The 100x50 clip box lies around the screen centre (540, 960), so its corner is 540 - 50 =
    // 490 and 960 - 25 = 935.
    EXPECT_EQ(red->clip, (RectInt{490, 935, 100, 50}));
    EXPECT_FLOAT_EQ(red->color.a, 0.5f);
    // The group's 0.5 reaches the vertices as well as the command's colour: 127.5 rounds to 128.
    EXPECT_EQ(red->vertices[0].color, (Color32{255, 0, 0, 128}));
    // Screen pixels, y down: the 400-square around the centre.
    Rect b = red->Bounds();
    // The bounds are those of the whole image, 540 - 200 = 340, and not cut to the clip, which
    // travels separately in the command.
    EXPECT_FLOAT_EQ(b.x, 340.0f);
    EXPECT_FLOAT_EQ(b.y, 760.0f);
    EXPECT_FLOAT_EQ(b.width, 400.0f);
}

}  // namespace uitest

namespace uitest {

TEST_F(GraphicTest, OutlineAndShadowDrawCopiesBehindTheMesh) {
    Canvas* canvas = MakeCanvas();
    Image* a = MakeImage("Shadowed", canvas->GetTransform(), {}, {10, 10});
    auto* shadow = a->GetGameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {2, -2};
    Image* b = MakeImage("Outlined", canvas->GetTransform(), {}, {10, 10});
    b->GetGameObject()->AddComponent<Outline>();
    engine->Step();
    const MeshBuilder& ma = a->GetMesh();
    // Four shadow vertices come first, then the image's own four, so vertex 0 is the shadow of
    // vertex 4.
    ASSERT_EQ(ma.VertexCount(), 8);
    EXPECT_EQ(ma.IndexCount(), 12);
    EXPECT_FLOAT_EQ(ma.vertices()[0].position.x, ma.vertices()[4].position.x + 2.0f);
    EXPECT_EQ(ma.vertices()[0].color, (Color32{0, 0, 0, 128}));  // in front of the list: drawn first
    EXPECT_EQ(ma.vertices()[4].color, (Color32{255, 255, 255, 255}));
    // The outline adds four copies of the quad: 5 * 4 = 20 vertices.
    EXPECT_EQ(b->GetMesh().VertexCount(), 20);
}

TEST_F(GraphicTest, MaterialEffectsOnPixels) {
    struct Case {
        const char* material;
        Color32 in;
        Color32 out;
    } cases[] = {
        {"Materials/MyDarkening", {200, 100, 50, 255}, {100, 50, 25, 255}},
        {"Materials/MyGrayscale", {255, 0, 0, 200}, {76, 76, 76, 200}},
        {"Materials/MyBlendedColor", {0, 0, 0, 255}, {128, 128, 128, 255}},
        {"Materials/MyAlphaMask", {10, 20, 30, 255}, {10, 20, 30, 255}},
        {"Materials/MyBlur", {10, 20, 30, 255}, {10, 20, 30, 255}},
        {"Materials/Unknown", {10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    // Grey is the weighted sum, 0.299 * 255 = 76.2, with alpha kept. Blur leaves a lone pixel as
    // it is, since it needs neighbours, and an unknown material name changes nothing.
    for (const Case& c : cases) {
        auto m = MakeEffectMaterial(c.material);
        EXPECT_EQ(ApplyMaterialPixel(*m, c.in, {0.5f, 0.5f}), c.out) << c.material;
    }
    // The mask keeps the pixels between "_Min" and "_Max", flipped on request.
    auto mask = MakeEffectMaterial("Materials/MyAlphaMask");
    mask->SetColor("_Min", Color(0.25f, 0.25f, 0, 0));
    mask->SetColor("_Max", Color(0.75f, 0.75f, 0, 0));
    // The third argument is the place in the texture: x = 0.1 lies below the minimum of 0.25, so
    // the pixel loses its alpha. Flipped, the same place is kept.
    EXPECT_EQ(ApplyMaterialPixel(*mask, {1, 2, 3, 255}, {0.1f, 0.5f}).a, 0);
    EXPECT_EQ(ApplyMaterialPixel(*mask, {1, 2, 3, 255}, {0.5f, 0.5f}).a, 255);
    mask->SetFloat("_FlipAlphaMask", 1);
    EXPECT_EQ(ApplyMaterialPixel(*mask, {1, 2, 3, 255}, {0.1f, 0.5f}).a, 255);

    // Blur spreads a hard edge.
    engine->Headless()->SetScreenSize(40, 40);
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("Blurred", canvas->GetTransform(), {}, {20, 20}, Color(1, 1, 1, 1));
    auto blur = MakeEffectMaterial("MyBlur");
    blur->SetFloat("_Radius", 3);
    img->SetMaterial(blur);
    engine->Step();
    const DrawCommand* cmd = UISystem::Current().GetDrawList().Find("Blurred");
    ASSERT_NE(cmd, nullptr);
    EXPECT_GT(cmd->Bounds().width, 20.0f);  // grown by the radius
    PixelBuffer p = SoftwareRenderer::Render(UISystem::Current().GetDrawList(), 40, 40);
    EXPECT_EQ(p.At(20, 20), (Color32{255, 255, 255, 255}));
    // The 20-pixel image spans x from 10 to 30 on the 40-pixel screen, so this pixel lies right at
    // its left edge. The range below demands a partly blended value, which an unblurred white edge
    // would not give.
    Color32 edge = p.At(10, 20);
    EXPECT_GT(edge.r, 40);
    EXPECT_LT(edge.r, 230);
}

}  // namespace uitest

namespace uitest {

TEST_F(GraphicTest, SlicedImagesKeepTheirBordersAndPreserveAspectFits) {
    Canvas* canvas = MakeCanvas();
    auto sprite = MakeSprite(MakeTexture(30, 30, {255, 255, 255, 255}), {10, 10, 10, 10});
    Image* img = MakeImage("Panel", canvas->GetTransform(), {}, {300, 100});
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    // Each of the nine pieces has four vertices of its own, with none shared between neighbours.
    // The mesh reflects the setters at once, without a step.
    EXPECT_EQ(img->GetMesh().VertexCount(), 9 * 4);
    // The lower-left corner piece keeps its 10 units and the first third of the texture.
    const auto& v = img->GetMesh().vertices();
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 10.0f);
    // A 10-pixel border on a 30-pixel texture ends at 10/30.
    EXPECT_NEAR(v[2].uv0.x, 1.0f / 3.0f, 1e-6f);
    img->SetFillCenter(false);
    EXPECT_EQ(img->GetMesh().VertexCount(), 8 * 4);

    img->SetType(Image::Type::Simple);
    img->SetPreserveAspect(true);
    // The vertices are fetched anew after the setters, because changing the image rebuilds its
    // mesh.
    const auto& s = img->GetMesh().vertices();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FLOAT_EQ(s[2].position.x - s[0].position.x, 100.0f);  // a square sprite in a 300x100 box
    // The fitted 100-wide square is centred in the box, so it starts at -50.
    EXPECT_FLOAT_EQ(s[0].position.x, -50.0f);
    img->SetNativeSize();
    EXPECT_EQ(GetRectTransform(img)->SizeDelta(), (Vector2{30, 30}));
}

}  // namespace uitest
