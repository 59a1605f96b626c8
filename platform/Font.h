// Fonts read with FreeType (outlines) and HarfBuzz (the font's own shaping
// tables), and the font table per language ("Configs/fonts.json" in the
// resource folder: installed font files per language with fallbacks). Glyphs
// are rasterised once per glyph and pixel size. A font of the table is opened
// (its FreeType face, and its HarfBuzz face when a run is shaped with it) only
// when a text first asks it for a glyph: a chain names every script's font,
// but a text opens only those its characters fall back to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

namespace platform {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;     // pen to bitmap's left edge, pixels
    int top = 0;      // baseline to bitmap's top edge, pixels (up)
    float advance = 0.0f;  // pixels
    std::vector<std::uint8_t> coverage;  // width*height, top row first
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Nullptr (and a logged error) when the file cannot be read as a font.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // A font whose file is opened at its first use; nullptr (and a logged
    // error) when there is no regular file at the path. Should the face fail
    // to open then, that is logged once and the font has no glyphs.
    static std::shared_ptr<Font> Open(const std::string& path, int faceIndex = 0);

    // The font file, and the face inside a collection (0 for a plain file).
    const std::string& path() const { return path_; }
    int faceIndex() const { return faceIndex_; }
    const std::string& name() const { return name_; }
    // Whether the FreeType face is open (the file has been read).
    bool IsOpen() const { return face_ != nullptr; }

    bool HasGlyph(char32_t codepoint) const;
    // The font's glyph number of a codepoint; 0 (the missing glyph) when it has none.
    unsigned GlyphIndex(char32_t codepoint) const;
    // Glyph of a codepoint at a pixel size (an empty glyph when missing).
    const GlyphBitmap& Glyph(char32_t codepoint, int pixelSize);
    // Glyph by the font's glyph number (as shaping gives it) at a pixel size.
    const GlyphBitmap& GlyphById(unsigned glyph, int pixelSize);
    // The HarfBuzz font over the file's own tables, scaled to 64 units per
    // pixel at `pixelSize`; nullptr when HarfBuzz cannot read the file.
    hb_font_t* ShapingFont(int pixelSize);
    // Ascender and line height at a pixel size.
    float Ascender(int pixelSize);
    float LineHeight(int pixelSize);
    // Closes the faces and drops the rasterised glyphs; the next use opens
    // the file again and draws the same glyphs.
    void Close();

private:
    Font() = default;
    void SetSize(int pixelSize);
    // The face, opened at the first call; nullptr when it cannot be opened.
    void* Face() const;

    std::string path_;
    int faceIndex_ = 0;
    std::string name_;
    mutable void* face_ = nullptr;  // FT_Face
    mutable bool openTried_ = false;
    int currentSize_ = -1;
    hb_font_t* shaping_ = nullptr;
    bool shapingTried_ = false;
    std::map<std::uint64_t, GlyphBitmap> glyphs_;  // by pixel size and glyph number
};

// A font with its fallbacks, tried in order for each character.
using FontChain = std::vector<std::shared_ptr<Font>>;

class FontLibrary {
public:
    static FontLibrary& Instance();

    // Reads the table; a missing or damaged file logs an error and keeps the
    // built-in fallbacks (Noto Sans, then DejaVu Sans).
    void LoadTable(const std::string& path);
    // The chain of a language (its fonts, then the default chain); the
    // default chain for an unknown language.
    FontChain ForLanguage(const std::string& language);
    FontChain Default();
    // The language whose chain draws every label without fonts of its own
    // (the localization manager sets it with the column in use). Each change
    // raises Generation(), so such labels draw again.
    void SetCurrentLanguage(const std::string& language);
    const std::string& CurrentLanguage() const { return current_; }
    FontChain Current();
    int Generation() const { return generation_; }
    // The BCP 47 tag of a table language ("Japanese" -> "ja"); empty when unknown.
    static std::string LanguageTag(const std::string& language);
    // A font by file path ("file.ttc#2" for a face of a collection), made
    // once; its file is read when a text first needs one of its glyphs.
    std::shared_ptr<Font> Get(const std::string& path);
    // The fonts whose face is open, by the paths Get was asked for.
    std::vector<std::string> OpenFaces() const;
    // Closes every font (faces and rasterised glyphs); each opens again when
    // a text next needs it. Labels keep what they drew. A change of the
    // current language does this, so the fonts only the old one drew go.
    void CloseFaces();

private:
    FontLibrary();
    void EnsureTable();
    bool tableLoaded_ = false;
    std::map<std::string, std::vector<std::string>> table_;
    std::vector<std::string> defaults_;
    std::map<std::string, std::shared_ptr<Font>> fonts_;
    std::string current_;
    FontChain currentChain_;
    int generation_ = 0;
};

}  // namespace platform
