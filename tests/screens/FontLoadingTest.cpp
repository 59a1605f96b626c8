// Fonts open when a text needs them: the English menu opens only the Latin
// font of the chain, a change to Japanese opens the CJK font when its labels
// first draw, and they draw without a missing glyph.
#include <string>

#include "content/MyLocalizationManager.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "tests/screens/ScreensFixture.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

bool IsOpen(const std::string& file) {
    for (const std::string& path : platform::FontLibrary::Instance().OpenFaces())
        if (path.find(file) != std::string::npos) return true;
    return false;
}

// Whether the text holds a kana or CJK ideograph.
bool HasJapanese(const std::string& utf8) {
    for (unsigned char c : utf8)
        if (c == 0xE3 || (c >= 0xE4 && c <= 0xE9)) return true;
    return false;
}

class FontLoadingTest : public ScreensFixture {
protected:
    // Fonts another test of this process opened are closed first.
    void SetUp() override {
        platform::FontLibrary::Instance().CloseFaces();
        ScreensFixture::SetUp();
    }

    void ShowMenu() {
        ASSERT_TRUE(RunUntilScene(ESceneID::MainMenuScene));
        engine->RunFrames(5);
        ASSERT_EQ(MyLocalizationManager::Instance()->Language(), ELanguage::English);
    }
};

TEST_F(FontLoadingTest, TheEnglishMenuOpensNoFontOfAnotherScript) {
    ShowMenu();
    EXPECT_TRUE(IsOpen("NotoSans-Regular.ttf"));  // the menu's labels drew
    for (const char* other : {"CJK", "Arabic", "Thai", "Devanagari", "Khmer"}) EXPECT_FALSE(IsOpen(other)) << other;
}

TEST_F(FontLoadingTest, JapaneseOpensTheCjkFontWhenItsLabelsFirstDraw) {
    ShowMenu();
    ASSERT_FALSE(IsOpen("NotoSansCJK"));
    MyLocalizationManager* l10n = MyLocalizationManager::Instance();
    l10n->LoadLanguage(ELanguage::Japanese);
    l10n->Refresh();
    EXPECT_FALSE(IsOpen("NotoSansCJK"));  // nothing has drawn yet
    engine->RunFrames(2);
    EXPECT_TRUE(IsOpen("NotoSansCJK-Regular.ttc"));
    int drawn = 0;
    for (platform::Text* text : engine->FindAll<platform::Text>()) {
        if (!text->IsActiveAndEnabled() || !HasJapanese(text->GetText())) continue;
        SCOPED_TRACE(text->GetText());
        EXPECT_NE(text->MainTexture(), nullptr);
        EXPECT_EQ(text->MissingGlyphCount(), 0);
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

}  // namespace
