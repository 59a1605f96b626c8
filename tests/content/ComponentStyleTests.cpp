/*
 * Checks the localized label and object components and the text and image style components against
 * a running engine. A localization test starts from a manager that reads a small in-memory table,
 * adds components to new game objects, switches the language and reads back label texts or active
 * flags. A style test points the engine at a temporary resource root whose JSON tables hold the
 * style rows, sets a style and compares the label or picture with its row. Each test builds its
 * own engine, while the style folder is written once and shared by the whole run.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "content/MyImageStyle.h"
#include "content/MyLocalizationGameObject.h"
#include "content/MyLocalizationText.h"
#include "content/MyTextStyle.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "tests/support/ExpectErrors.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

class LocalizedComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = std::make_shared<MyLocalizationManagerBase::MyLocalizationConfig>();
        c->Location = MyLocalizationManagerBase::ELocation::TextAsset;
        c->TextAsset = std::make_shared<platform::TextAsset>();
        // The English cell of SPACE begins with a blank and its French cell is empty; the leading
        // blank is what the second Capitalization case below depends on.
        c->TextAsset->text = "KEY,English,French\nPLAY,play now,jouer\nSPACE, lead,\n";
        // The engine member is constructed before SetUp runs, so the manager already has an engine
        // to live in. The table is set here, ahead of the first lookup of a test.
        manager = MyLocalizationManagerBase::Instance();
        manager->SetConfig(c);
    }
    // Builds an object with a plain text and a localized label, and hands the text back through
    // `text`. The active flag is set before the components are added, so with `active` false the
    // object is already off when they arrive and the test decides when it is first shown.
    MyLocalizationText* Label(const std::string& key, platform::Text** text, bool active = true) {
        auto* go = platform::GameObject::Create("Label");
        go->SetActive(active);
        *text = go->AddComponent<platform::Text>();
        (*text)->SetText("layout text");
        auto* l = go->AddComponent<MyLocalizationText>();
        l->SetKey(key);
        return l;
    }
    platform::Engine engine;
    MyLocalizationManagerBase* manager = nullptr;
};

TEST_F(LocalizedComponentTest, TextFollowsKeyPrefixFormatAndLanguage) {
    platform::Text* text = nullptr;
    auto* l = Label("", &text, false);
    text->GetGameObject()->SetActive(true);
    EXPECT_EQ(text->GetText(), "layout text");  // empty key: the layout text stays
    l->SetKey("PLAY");
    l->Localize();
    EXPECT_EQ(text->GetText(), "play now");

    struct Case {
        MyLocalizationText::EFormat format;
        std::string key, prefix, expected;
    };
    // The format covers the prefix as well: "go: " plus "play now" in uppercase gives "GO: PLAY
    // NOW". Capitalization raises only the first character, so " lead", which starts with a blank,
    // stays as it is. A key without a row shows the key itself.
    const Case cases[] = {
        {MyLocalizationText::EFormat::Uppercase, "PLAY", "go: ", "GO: PLAY NOW"},
        {MyLocalizationText::EFormat::Lowercase, "PLAY", "GO ", "go play now"},
        {MyLocalizationText::EFormat::Capitalization, "PLAY", "", "Play now"},
        {MyLocalizationText::EFormat::Capitalization, "SPACE", "", " lead"},
        {MyLocalizationText::EFormat::None, "MISSING", "", "MISSING"},
    };
    // The prefix is set last because that call writes the label; format and key must already be
    // those of the case when it does.
    for (const auto& c : cases) {
        l->SetFormat(c.format);
        l->SetKey(c.key);
        l->SetPrefix(c.prefix);  // writes the label at once
        EXPECT_EQ(text->GetText(), c.expected);
    }
    l->SetPrefix("");
    l->SetFormat(MyLocalizationText::EFormat::None);
    l->SetKey("PLAY");

    engine.Step();  // Start: registered
    EXPECT_EQ(manager->RegisteredCount(), 1u);
    // LoadLanguage switches the column, and Refresh then makes the registered components write
    // their labels again.
    manager->LoadLanguage(ELanguage::French);
    manager->Refresh();
    EXPECT_EQ(text->GetText(), "jouer");

    // Hidden during a switch: shows the new language when enabled again.
    text->GetGameObject()->SetActive(false);
    manager->LoadLanguage(ELanguage::English);
    manager->Refresh();
    EXPECT_EQ(text->GetText(), "jouer");
    l->SetSuffix("!");  // hidden, but a label was found earlier: written at once
    EXPECT_EQ(text->GetText(), "play now!");
    l->SetSuffix("");
    // No Refresh follows, so enabling the object must by itself bring the label to French.
    manager->LoadLanguage(ELanguage::French);
    text->GetGameObject()->SetActive(true);
    EXPECT_EQ(text->GetText(), "jouer");
}

TEST_F(LocalizedComponentTest, RichLabelIsUsedOnlyWithoutAPlainOne) {
    auto* go = platform::GameObject::Create("Rich");
    auto* rich = go->AddComponent<platform::RichText>();
    auto* l = go->AddComponent<MyLocalizationText>();
    l->SetKey("PLAY");
    l->Localize();
    EXPECT_EQ(rich->GetText(), "play now");
    // No label at all: resolved and written nowhere.
    auto* bare = platform::GameObject::Create("Bare")->AddComponent<MyLocalizationText>();
    bare->SetKey("PLAY");
    bare->Localize();
}

TEST_F(LocalizedComponentTest, GameObjectShowsTheCurrentLanguagesObjects) {
    auto* root = platform::GameObject::Create("Root");
    auto* en = platform::GameObject::Create("En", root->GetTransform());
    auto* fr = platform::GameObject::Create("Fr", root->GetTransform());
    auto* c = root->AddComponent<MyLocalizationGameObject>();
    // The pairs are (English, en) and (French, fr). The second French has no object at index 2, so
    // a loop bounded by the longer list would read past the end of the shorter one.
    c->_languages = {ELanguage::English, ELanguage::French, ELanguage::French};
    c->_gameObjects = {en, fr};  // shorter list: only the shared indices
    manager->LoadLanguage(ELanguage::French);
    c->Localize();
    EXPECT_FALSE(en->ActiveSelf());
    EXPECT_TRUE(fr->ActiveSelf());
    manager->LoadLanguage(ELanguage::English);
    c->Localize();
    EXPECT_TRUE(en->ActiveSelf());
    EXPECT_FALSE(fr->ActiveSelf());
}

class StyleTest : public ::testing::Test {
protected:
    // Writes the folder on the first call only, through a static initializer, and returns the same
    // path afterwards. Tests must therefore treat its files as read-only.
    static std::filesystem::path Root() {
        static std::filesystem::path root = [] {
            auto r = contenttest::TempFolder("styles");
            contenttest::WritePicture(r / "Sprites/button.png", 4, 4);
            contenttest::WriteText(r / "Materials/MyGrayscale.json", R"({"kind":"material","effect":"grayscale"})");
            // SCENE_TITLE_1 reads row 1 and SCENE_TITLE_2 the empty row 2, which leaves every
            // field at its default. Row 3 holds words where a number and a colour list belong.
            contenttest::WriteText(r / "Configs/MyTextStyleConfig.asset.json", R"({"kind":"config","Infos":[
                {}, {"FontSizeMin": 40, "FontSizeMax": 60, "Color": [1, 0, 0, 1]}, {},
                {"FontSizeMin": "big", "Color": "red"}]})");
            // Row 1 gives its type by name and its colour as hex text, row 2 uses a number and a
            // list, so both spellings are read. Row 3 has an unknown type, a picture that was not
            // written and a word for a size.
            contenttest::WriteText(r / "Configs/MyImageStyleConfig.asset.json", R"({"kind":"config","Infos":[
                {}, {"Type": "SLICED", "Image": "Sprites/button", "Material": "Materials/MyGrayscale",
                     "Color": "#00FF00FF", "Size": [120, 80]},
                {"Type": 0, "Image": "Sprites/button", "Color": [0, 0, 1, 1], "Size": [120, 0]},
                {"Type": 9, "Image": "Sprites/none", "Size": "wide"}]})");
            return r;
        }();
        return root;
    }
    platform::Engine engine{contenttest::OptionsWithRoot(Root())};
};

TEST_F(StyleTest, TextStyles) {
    // The table's third row is damaged (see ImageStylesAndDamagedRows): loading it says so.
    qmtest::ExpectErrors damagedRow("Row 3 field");
    auto* go = platform::GameObject::Create("Label");
    auto* text = go->AddComponent<platform::Text>();
    text->SetFontSize(17);
    auto* style = go->AddComponent<MyTextStyle>();
    style->Refresh();  // UNDEFINED: nothing changes
    EXPECT_EQ(text->FontSize(), 17);
    style->SetStyle(MyTextStyleManager::EStyle::SCENE_TITLE_1);
    EXPECT_EQ(text->FontSize(), 40);  // the row's minimum size; no font in the row: the font stays
    // The row's colour is pure red, so a green of 0 tells it from the white of an empty row.
    EXPECT_EQ(text->GetColor().g, 0.0f);
    style->SetStyle(MyTextStyleManager::EStyle::SCENE_TITLE_2);  // a new row: white, size 0 (the label's least)
    EXPECT_LE(text->FontSize(), 1);
    EXPECT_EQ(text->GetColor().g, 1.0f);
    text->SetFontSize(23);
    style->SetStyle(MyTextStyleManager::EStyle::CUSTOM_20);  // beyond the rows: unchanged
    EXPECT_EQ(text->FontSize(), 23);
    style->SetStyle(MyTextStyleManager::EStyle::Length);
    EXPECT_EQ(MyTextStyleManager::Instance()->GetInfo(MyTextStyleManager::EStyle::Length), nullptr);
}

TEST_F(StyleTest, ImageStylesAndDamagedRows) {
    platform::LogCapture log;
    auto* go = platform::GameObject::Create<platform::RectTransform>("Picture", nullptr);
    auto* rt = go->GetComponent<platform::RectTransform>();
    // Size and type start at values that row 1 does not have, so the checks below can only pass if
    // the style wrote them.
    rt->SetSizeDelta({10, 10});
    auto* image = go->AddComponent<platform::Image>();
    image->SetType(platform::Image::Type::Filled);
    auto* style = go->AddComponent<MyImageStyle>();
    style->SetStyle(MyImageStyleManager::EStyle::COLOR_AQUA);
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_NE(image->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetType(), platform::Image::Type::Sliced);
    EXPECT_FALSE(image->FillCenter());
    EXPECT_EQ(rt->SizeDelta().x, 120.0f);
    EXPECT_EQ(image->GetColor().g, 1.0f);

    image->SetType(platform::Image::Type::Filled);
    style->SetStyle(MyImageStyleManager::EStyle::COLOR_BLACK);  // NO_OVERRIDE, size (120, 0)
    EXPECT_EQ(image->GetType(), platform::Image::Type::Filled);
    EXPECT_EQ(image->GetColor().b, 1.0f);
    // The row's height of 0 is not applied: the 80 set by the style before remains.
    EXPECT_EQ(rt->SizeDelta().y, 80.0f);

    // Row 3 is damaged: every bad field is logged and keeps its default.
    style->SetStyle(MyImageStyleManager::EStyle::COLOR_BLUE);
    EXPECT_EQ(image->GetType(), platform::Image::Type::Filled);
    // Row 3 names no colour and gets white; row 2 had left red at 0, so a row that was skipped
    // altogether would show here.
    EXPECT_EQ(image->GetColor().r, 1.0f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "[MyImageStyleManager] LoadConfig(): Row 3 field \"Type\""));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Row 3 field \"Image\""));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Row 3 field \"Size\""));
}

}  // namespace

#include "content/MyContentTypes.h"
#include "foundation/MyLocalizationHook.h"
#include "platform/CanvasSystem.h"
#include "platform/Template.h"

namespace {

// The component types are registered first because the template refers to them only by name. The
// label must read "PLAY NOW" directly after Instantiate, with no frame stepped and no Localize
// call in the test.
TEST_F(LocalizedComponentTest, TemplatesCarryLocalizedLabels) {
    platform::RegisterUIComponents();
    RegisterContentComponents();
    auto t = platform::Template::FromJson(nlohmann::json::parse(R"({"kind":"template","name":"Button",
        "components":[{"type":"Text"},{"type":"MyLocalizationText","key":"PLAY","format":"Uppercase"}]})"),
                                          "Prefabs/Button");
    auto* go = t->Instantiate(nullptr);
    auto* label = go->GetComponent<platform::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "PLAY NOW");
    EXPECT_EQ(MyLocalizationHook::LoadKey("PLAY"), "play now");
    MyLocalizationHook::SetLookup(nullptr);
}

}  // namespace
