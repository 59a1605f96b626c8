/*
 * Checks how the engine turns files in a folder into typed assets: which file names a path
 * resolves to, what is cached, what comes back as null and what is logged. Each test writes its
 * files into a scratch folder that the fixture has set as the resource root, loads them through
 * the static Resources calls and compares the result. PNG and WAV input is generated in memory, so
 * the expected pixels and lengths can be worked out from the arguments. Asynchronous loads,
 * unloading and scene loads need an engine step after the call before their result may be checked.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <png.h>

#include <cstring>

using namespace platform;

namespace {

// Encodes a w by h RGBA image whose red channel holds the pixel's index, row by row from the top,
// with green and blue 0 and alpha 255. A test can therefore tell which pixel it is reading. The
// index is cut to one byte, so red repeats after 256 pixels.
std::string MakePng(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        pixels[static_cast<std::size_t>(i * 4 + 0)] = static_cast<std::uint8_t>(i);
        pixels[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs. The second call then writes into a
    // string of that size, and size is taken again afterwards in case fewer bytes were used. A row
    // stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Builds a silent 16-bit PCM WAV in memory. The fields are put together byte by byte in
// little-endian order, so the result does not depend on the byte order of the machine.
std::string MakeWav(int rate, int channels, int frames) {
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    // Two bytes per sample: 11025 stereo frames give 11025 * 2 * 2 = 44100 bytes.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    std::string s = "RIFF" + le32(36 + dataBytes) + "WAVE" + "fmt " + le32(16) + le16(1) +
                    le16(static_cast<std::uint16_t>(channels)) + le32(static_cast<std::uint32_t>(rate)) +
                    le32(static_cast<std::uint32_t>(rate * channels * 2)) +
                    le16(static_cast<std::uint16_t>(channels * 2)) + le16(16) + "data" + le32(dataBytes);
    s += std::string(dataBytes, '\0');
    return s;
}

// The base class builds the engine and dir is built next, so both exist when the constructor body
// sets the root. Destruction goes the other way: the folder is removed while the engine still
// exists.
class ResourceTest : public qmtest::EngineTest {
protected:
    ResourceTest() { engine.Resources().SetRoot(dir.Path()); }
    qmtest::TempDir dir;
};

TEST_F(ResourceTest, PathsWithoutExtensionResolveByKind) {
    struct Case {
        std::string path, kind;
        std::vector<std::string> files;
    };
    // The order of the files matters, since it is the order of preference. A path that already
    // ends in .json stays as it is, while .asset is treated as part of the name and gets .json
    // added after it.
    std::vector<Case> cases = {
        {"Configs/challenge_tablet", "text", {"Configs/challenge_tablet.csv", "Configs/challenge_tablet.txt",
                                              "Configs/challenge_tablet.json"}},
        {"Prefabs/GamePieceView", "template", {"Prefabs/GamePieceView.json"}},
        {"Materials/MyGrayscale", "material", {"Materials/MyGrayscale.json"}},
        {"Sprites/tile", "sprite", {"Sprites/tile.png"}},
        {"Sounds/sfx_pair", "audio", {"Sounds/sfx_pair.ogg", "Sounds/sfx_pair.wav"}},
        {"Configs/UGUI/MyUGUIConfigPopups.asset", "config", {"Configs/UGUI/MyUGUIConfigPopups.asset.json"}},
        {"Configs/fonts.json", "config", {"Configs/fonts.json"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceStore::Candidates(c.path, c.kind), c.files) << c.path;
}

TEST_F(ResourceTest, TextAssetsTryCsvThenTxtAndDropTheByteOrderMark) {
    // The first three bytes are the UTF-8 byte order mark. Left in place they would become part of
    // the first column name, so "key" would no longer match.
    dir.Write("Configs/localization.csv", "\xEF\xBB\xBFkey,English\n");
    dir.Write("Configs/notes.txt", "plain");
    auto csv = Resources::Load<TextAsset>("Configs/localization");
    ASSERT_NE(csv, nullptr);
    EXPECT_EQ(csv->text, "key,English\n");
    EXPECT_EQ(csv->Name(), "localization");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/notes")->text, "plain");
    // Compares pointers, not text: the second load has to return the very same object.
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/localization"), csv);  // cached
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/missing"), nullptr);
}

TEST_F(ResourceTest, PathsLeavingTheRootAreRefused) {
    dir.Write("inside.txt", "x");
    // "Configs/../../x" goes down one folder and up two, so it ends outside even though it starts
    // inside. The backslash path is refused as well, although it has no ".." in it.
    for (const std::string path : {"../etc/passwd", "Configs/../../x", "/etc/passwd", "a\\b", ".."}) {
        // A new capture for each path, so that a message from an earlier path cannot satisfy the
        // check for this one.
        LogCapture log;
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the resource folder")) << path;
    }
    // Shows that the refusals above come from the paths themselves and not from a root that cannot
    // be read.
    EXPECT_NE(Resources::Load<TextAsset>("inside"), nullptr);
}

TEST_F(ResourceTest, JsonOfAnotherKindCountsAsMissing) {
    dir.Write("Materials/MyGrayscale.json",
              R"({"kind":"material","effect":"grayscale","properties":{"_Amount":0.75,"_Tint":[1,0,0,1]}})");
    dir.Write("Configs/UGUI/MyUGUIConfigPopups.asset.json", R"({"kind":"config","rows":[{"id":3}]})");
    auto m = Resources::Load<Material>("Materials/MyGrayscale");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->effect, MaterialEffect::Grayscale);
    EXPECT_FLOAT_EQ(m->GetFloat("_Amount"), 0.75f);
    EXPECT_EQ(m->GetColor("_Tint"), (Color{1, 0, 0, 1}));
    // The same path has just been loaded as a Material, so this also checks that a cached asset is
    // not handed out under another type.
    EXPECT_EQ(Resources::Load<Template>("Materials/MyGrayscale"), nullptr);
    EXPECT_EQ(Resources::Load<ConfigAsset>("Materials/MyGrayscale"), nullptr);
    auto cfg = Resources::Load<ConfigAsset>("Configs/UGUI/MyUGUIConfigPopups.asset");
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->data["rows"][0]["id"], 3);
    EXPECT_EQ(cfg->Get<int>("missingField", 7), 7);  // missing fields take the caller's default
    // A file that exists but does not parse gives null just as a wrong kind does, and the log is
    // what tells the two apart.
    dir.Write("Broken.json", "{not json");
    LogCapture log;
    EXPECT_EQ(Resources::Load<ConfigAsset>("Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a valid JSON"));
}

TEST_F(ResourceTest, SpritesComeWithSidecarRectsBordersAndPivots) {
    dir.Write("Sprites/sheet.png", MakePng(8, 4));
    // The sidecar is named after the whole image file name, extension included. "left" gives no
    // pivot and "right" no border, so each entry leaves out one optional field.
    dir.Write("Sprites/sheet.png.json", R"({"sprites":[
        {"name":"left","rect":[0,0,4,4],"border":[1,1,1,1]},
        {"name":"right","rect":[4,0,4,4],"pivot":[0,1]}]})");
    dir.Write("Sprites/plain.png", MakePng(2, 3));
    auto all = Resources::LoadAllSprites("Sprites/sheet");
    ASSERT_TRUE(all.has_value());
    // Has to stop the test on failure, because the checks below index both elements.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->Name(), "left");
    EXPECT_EQ((*all)[0]->border, (Vector4{1, 1, 1, 1}));
    EXPECT_EQ((*all)[1]->rect, (Rect{4, 0, 4, 4}));
    EXPECT_EQ((*all)[1]->pivot, (Vector2{0, 1}));
    // The result is two corners, not a corner and a size: x runs from 4/8 = 0.5 to 8/8 = 1 and y
    // from 0/4 = 0 to 4/4 = 1. With a size the third number would be 0.5.
    EXPECT_EQ((*all)[1]->UvRect(), (Vector4{0.5f, 0, 1, 1}));
    EXPECT_EQ((*all)[0]->texture->width, 8);
    EXPECT_EQ((*all)[0]->texture, (*all)[1]->texture);  // one texture for the sheet
    auto plain = Resources::Load<Sprite>("Sprites/plain");
    ASSERT_NE(plain, nullptr);
    // Without a sidecar the picture becomes one sprite that covers the whole image, with its pivot
    // in the centre.
    EXPECT_EQ(plain->rect, (Rect{0, 0, 2, 3}));
    EXPECT_EQ(plain->texture->rgba.size(), 2u * 3u * 4u);
    // Byte 4 is the red of the second pixel, whose index is 1. If the rows were stored bottom
    // first, it would be the second pixel of the last row, index 2 * 2 + 1 = 5.
    EXPECT_EQ(plain->texture->rgba[4], 1);  // top row first, as the file stores it
    EXPECT_EQ(plain->pivot, (Vector2{0.5f, 0.5f}));
    // A missing sheet is an empty optional, which a caller can tell from a sheet with an empty
    // list.
    EXPECT_FALSE(Resources::LoadAllSprites("Sprites/none").has_value());
    dir.Write("Sprites/bad.png", "not a png");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG"));
}

// Pictures read together on the workers are the pictures a load decodes
// alone; one that cannot be read is logged once, by the load that asks for it.
TEST_F(ResourceTest, PreloadedPicturesAreThoseALoadDecodesAndTheLoadReportsABadOne) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        // Widths run from 3 to 14 and are all different, so a picture stored under the wrong path
        // shows up in the width check below.
        dir.Write("Sprites/p" + std::to_string(i) + ".png", MakePng(3 + i, 2 + i % 5));
        paths.push_back("Sprites/p" + std::to_string(i));
    }
    dir.Write("Sprites/bad.png", "not a png");
    // Adds an undecodable file, an absent one, a path outside the root and a repeat of p0. Of the
    // 16 paths only 12 are distinct and readable.
    paths.insert(paths.end(), {"Sprites/bad", "Sprites/none", "../outside", "Sprites/p0"});
    const std::size_t cachedBefore = engine.Resources().CachedCount();
    {
        LogCapture quiet;
        Resources::PreloadPictures(paths);
        // The bad picture and the outside path must stay silent here. The error belongs to the
        // load that later asks for the picture.
        EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
    }
    // Exactly 12 more: failures leave no entry behind, and the repeated p0 is not counted twice.
    EXPECT_EQ(engine.Resources().CachedCount(), cachedBefore + 12);
    // A separate store on the same folder, which the preload did not fill, decodes each picture
    // itself and serves as the reference.
    ResourceStore alone(dir.Path());
    for (int i = 0; i < 12; ++i) {
        const std::string path = "Sprites/p" + std::to_string(i);
        auto preloaded = Resources::Load<Sprite>(path);
        auto decoded = alone.Load<Sprite>(path);
        ASSERT_NE(preloaded, nullptr);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(preloaded->texture->width, decoded->texture->width);
        EXPECT_EQ(preloaded->texture->rgba, decoded->texture->rgba);
        EXPECT_EQ(preloaded->Name(), decoded->Name());
    }
    LogCapture log;
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG"));
}

TEST_F(ResourceTest, AudioClipsReadTheirHeaderAndPreferOgg) {
    // Only the .wav exists, so the lookup has to pass over the .ogg candidate, which comes first.
    // 11025 frames at 22050 per second last 0.5 seconds.
    dir.Write("Sounds/sfx_pair.wav", MakeWav(22050, 2, 11025));
    auto clip = Resources::Load<AudioClip>("Sounds/sfx_pair");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->format, "wav");
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_NEAR(clip->lengthSeconds, 0.5, 1e-9);
    // The right signature at the start is not enough: the rest has to parse as Ogg too, or the
    // clip is null.
    dir.Write("Sounds/broken.ogg", "OggS but not really");
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
}

TEST_F(ResourceTest, RequestsFinishNextFrameAndUnusedAssetsCanBeReleased) {
    dir.Write("a.txt", "A");
    auto request = Resources::LoadAsync<TextAsset>("a");
    auto missing = Resources::LoadAsync<TextAsset>("nope");
    // Nothing is delivered inside LoadAsync. Even a small file that is already there waits for the
    // next step, so callers see the same order each time.
    EXPECT_FALSE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 0.0f);
    engine.Step();
    EXPECT_TRUE(request->IsDone());
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    ASSERT_NE(request->Asset(), nullptr);
    EXPECT_EQ(request->Asset()->text, "A");
    // A failed request is still done. Code that waits on IsDone will not hang, but has to check
    // Succeeded or Asset afterwards.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_EQ(missing->Asset(), nullptr);
    dir.Write("b.txt", "B");
    // The returned pointer is dropped at once, which leaves the cache as the last holder, and that
    // is what makes "b" unused.
    Resources::Load<TextAsset>("b");  // nobody keeps it
    auto op = engine.UnloadUnusedAssets();
    engine.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(engine.Resources().CachedCount(), 1u);  // "a" is still held by the request
}

TEST_F(ResourceTest, TemplateWithNestedChildrenAndReferencesInstantiatesWithItsFields) {
    // References come in two forms: a plain path names an object, and {"ref": "path:Type"} names a
    // component on it. Both paths start at the root of the instance. "Face" comes later in the
    // text than the Spinner that points to it, so references cannot be resolved while reading
    // straight through.
    dir.Write("Prefabs/Card.json", R"({
      "kind": "template", "name": "Card", "layer": "UI",
      "components": [{"type": "Transform", "position": [1, 2, 0], "rotation": 45, "scale": 2},
                     {"type": "Spinner", "speed": 2.5, "label": "card",
                      "target": "Body/Face", "recorder": {"ref": "Body/Face:Recorder"}}],
      "children": [{"name": "Body", "children": [
          {"name": "Face", "active": false, "components": [{"type": "Recorder"}]},
          {"name": "Back", "components": [{"type": "Nope"}]}]}]
    })");
    auto t = Resources::Load<Template>("Prefabs/Card");
    ASSERT_NE(t, nullptr);
    // Starts after the load, so the error about the unknown component has to come from
    // Instantiate.
    LogCapture log;
    GameObject* a = t->Instantiate();
    // The second copy sits inside the first, so a reference resolved from the wrong root could
    // find the other copy's "Face".
    GameObject* b = t->Instantiate(a->GetTransform());
    EXPECT_EQ(a->Name(), "Card(Clone)");
    EXPECT_EQ(a->Layer(), "UI");
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalRotationZ(), 45.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalScale().x, 2.0f);
    auto* spin = a->GetComponent<qmtest::Spinner>();
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->speed, 2.5f);
    // FindChild has to reach "Face" although the template makes it inactive.
    GameObject* face = a->FindChild("Body/Face");
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->ActiveSelf());
    EXPECT_EQ(spin->target.Get(), face);
    EXPECT_EQ(spin->recorder.Get(), face->GetComponent<qmtest::Recorder>());
    EXPECT_TRUE(spin->fieldsSeenAtAwake);  // fields and references are in place before Awake
    EXPECT_EQ(b->GetComponent<qmtest::Spinner>()->target.Get(), b->FindChild("Body/Face"));  // its own tree
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Nope\""));
    EXPECT_NE(a->FindChild("Body/Back"), nullptr);  // the object stays without the unknown component
}

TEST_F(ResourceTest, TemplateMayGiveATransformSubclassAndSceneTemplatesLoad) {
    struct BoxTransform : Transform {
        const char* TypeName() const override { return "BoxTransform"; }
    };
    ComponentTypes().Ensure<BoxTransform>("BoxTransform");
    // The Recorder is listed before the transform subclass. The object must still end up with a
    // BoxTransform as its transform and keep the Recorder.
    dir.Write("Prefabs/Box.json", R"({"kind":"template","name":"Box",
        "components":[{"type":"Recorder"},{"type":"BoxTransform","position":[3,0,0]}],
        "children":[{"name":"Inner"}]})");
    GameObject* box = Resources::Load<Template>("Prefabs/Box")->Instantiate();
    EXPECT_NE(dynamic_cast<BoxTransform*>(box->GetTransform()), nullptr);
    EXPECT_FLOAT_EQ(box->GetTransform()->LocalPosition().x, 3.0f);
    EXPECT_NE(box->GetComponent<qmtest::Recorder>(), nullptr);
    dir.Write("Scenes/MainEngineScene.json", R"({"kind":"scene","roots":[{"name":"Canvas"},{"name":"CanvasOnTop"}]})");
    // The scene is asked for by its bare name and found under Scenes/. The load completes in the
    // step that follows, not in the call.
    auto op = engine.LoadSceneAsync("MainEngineScene");
    engine.Step();
    EXPECT_TRUE(op->Succeeded());
    // Exactly 2: the box created above is not among the roots of the loaded scene.
    ASSERT_EQ(engine.ActiveScene().RootCount(), 2);
    EXPECT_EQ(engine.ActiveScene().Roots()[1]->Name(), "CanvasOnTop");
    EXPECT_NE(engine.FindObjectByName("Canvas"), nullptr);
}

}  // namespace
