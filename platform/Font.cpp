/*
 * Opens font files on demand, rasterises and caches their glyphs, and builds the ordered fallback
 * chain of each language. FontLibrary turns the JSON table into lists of paths, makes one shared
 * Font per path string, and hands the fonts out in chains to the layout code. A Font is just a
 * path until Face() runs; whatever needs the file goes through that call first. Each Font holds
 * one FreeType size and one HarfBuzz scale, changed in place by the next request. Lazy opening and
 * the caches take no lock, so a Font must be used by one thread at a time.
 */
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-ot.h>
#include <hb.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

namespace {

FT_Library Library() {
    // The initialiser runs once, so a failed start is logged once and stays null; Face() then
    // gives up for every font.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("[Font] Library(): FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

const GlyphBitmap& EmptyGlyph() {
    // Static because callers get a reference; its zero width and height make the renderer skip it.
    static const GlyphBitmap empty;
    return empty;
}

// Whether a regular file is there (only its entry is looked at: the file is
// read when the face is opened, at the font's first use).
bool IsFontFileThere(const std::string& path) {
    // The error_code overload reports a missing or unreachable path as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Font::~Font() { Close(); }

// The tried flags go back to false so that the next use opens the file again, even after a failed
// attempt. The size must be reset too: a new face has no size set, and SetSize() would skip an
// equal one. References returned by Glyph() and GlyphById() end here.
void Font::Close() {
    if (shaping_) hb_font_destroy(shaping_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    shaping_ = nullptr;
    face_ = nullptr;
    shapingTried_ = openTried_ = false;
    currentSize_ = -1;
    glyphs_.clear();
}

std::shared_ptr<Font> Font::Open(const std::string& path, int faceIndex) {
    if (!IsFontFileThere(path)) {
        Log::Error("[Font] Load(): could not read font " + path);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> f(new Font());
    f->path_ = path;
    // FreeType takes a negative face index as a query about the file, not as a face to open.
    f->faceIndex_ = std::max(0, faceIndex);
    f->name_ = std::filesystem::path(path).stem().string();
    return f;
}

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::shared_ptr<Font> f = Open(path, faceIndex);
    // Calling Face() forces the opening that Open() puts off, so a damaged file is found now.
    return f && f->Face() ? f : nullptr;
}

void* Font::Face() const {
    if (openTried_) return face_;
    // Set before the attempt, so each failing exit below is remembered: later calls return null
    // without reading or logging again until Close().
    openTried_ = true;
    FT_Library lib = Library();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path_.c_str(), faceIndex_, &face) != 0 || !face) {
        Log::Error("[Font] Load(): could not read font " + path_);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // Bitmap-only fonts (colour emoji) cannot be drawn at any size here.
        FT_Done_Face(face);
        Log::Error("[Font] Load(): font is not scalable " + path_);
        return nullptr;
    }
    face_ = face;
    return face_;
}

bool Font::HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

// A font that cannot be opened also answers 0, so the fallback search simply moves on to the next
// font of the chain.
unsigned Font::GlyphIndex(char32_t c) const {
    FT_Face face = static_cast<FT_Face>(Face());
    return face ? FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) : 0u;
}

// One HarfBuzz font serves all sizes and only its scale changes, so the caller must finish shaping
// before it asks for another size. The Font keeps ownership.
hb_font_t* Font::ShapingFont(int pixelSize) {
    if (!Face()) return nullptr;
    if (!shapingTried_) {
        shapingTried_ = true;
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path_.c_str());
        if (blob) {
            hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex_));
            shaping_ = hb_font_create(face);
            // These calls drop only the local references: the HarfBuzz font keeps its face, and
            // the face keeps the blob, until Close().
            hb_face_destroy(face);
            hb_blob_destroy(blob);
        }
        if (!shaping_) Log::Error("[Font] ShapingFont(): HarfBuzz could not read " + path_);
    }
    if (shaping_) {
        // Positions come out in 1/64 pixel: at 20 pixels the scale is 1280, and an advance of 640
        // means 10 pixels.
        int scale = std::clamp(pixelSize, 1, 1024) * 64;
        hb_font_set_scale(shaping_, scale, scale);
    }
    return shaping_;
}

// Needs an open face and a size already clamped to 1..1024; the callers see to both. The width of
// 0 tells FreeType to use the height for it.
void Font::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

float Font::Ascender(int pixelSize) {
    if (!Face()) return 0.0f;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    SetSize(pixelSize);
    // FreeType's size metrics are in 1/64 pixel, so 1216 gives 19.0.
    return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

float Font::LineHeight(int pixelSize) {
    if (!Face()) return 0.0f;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    SetSize(pixelSize);
    return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

const GlyphBitmap& Font::Glyph(char32_t c, int pixelSize) {
    unsigned index = GlyphIndex(c);
    // Stops here because GlyphById() with 0 would draw the font's own missing-glyph shape.
    if (index == 0) return EmptyGlyph();
    return GlyphById(index, pixelSize);
}

const GlyphBitmap& Font::GlyphById(unsigned index, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    // Size in the high 32 bits, glyph number in the low: size 20 and glyph 5 give 85899345925.
    // Clamping first lets 5000 and 1024 share an entry.
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint64_t>(index);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    FT_Face face = static_cast<FT_Face>(Face());
    if (!face) return EmptyGlyph();
    SetSize(pixelSize);
    GlyphBitmap g;
    // When loading or rendering fails, the glyph stays empty but is still cached, so it is not
    // tried again at this size.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            // The pitch is the byte step between source rows and may differ from the width, while
            // coverage is packed: with width 5 and pitch 8, row 2 is read at 16 and written at 10.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
        }
    }
    // Map nodes do not move, so this reference stays valid while further glyphs are added; the
    // layout keeps pointers to many at once.
    return glyphs_.emplace(key, std::move(g)).first->second;
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    defaults_ = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"};
}

std::shared_ptr<Font> FontLibrary::Get(const std::string& path) {
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second;
    std::size_t hash = path.rfind('#');
    int index = 0;
    std::string file = path;
    // Only a non-empty, all-digit ending counts as a face index: "x.ttc#2" is face 2 of "x.ttc",
    // while "a#b.ttf" stays a plain file name.
    if (hash != std::string::npos && hash + 1 < path.size() &&
        path.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
        index = std::stoi(path.substr(hash + 1));
        file = path.substr(0, hash);
    }
    auto f = Font::Open(file, index);
    fonts_[path] = f;  // a failed one is remembered too, so it logs once
    return f;
}

std::vector<std::string> FontLibrary::OpenFaces() const {
    std::vector<std::string> open;
    for (const auto& [path, font] : fonts_)
        if (font && font->IsOpen()) open.push_back(path);
    return open;
}

// The Font objects stay in the map, so chains held elsewhere remain usable and reopen their files
// when needed.
void FontLibrary::CloseFaces() {
    for (auto& [path, font] : fonts_)
        if (font) font->Close();
}

namespace {

// Appends paths depth first and ignores other value types. In an object the key list below sets
// the order, not the file: "regular": "a", "fallbacks": ["b", "c"] gives a, b, c.
void CollectPaths(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_array()) {
        for (const auto& e : j) CollectPaths(e, out);
    } else if (j.is_object()) {
        if (j.contains("path") && j["path"].is_string()) {
            // {"path": "...", "index": n}: a face of a collection file.
            std::string p = j["path"].get<std::string>();
            int index = j.contains("index") && j["index"].is_number_integer() ? j["index"].get<int>() : 0;
            // Written in the form that Get() splits again; index 0 or below needs no suffix.
            out.push_back(index > 0 ? p + "#" + std::to_string(index) : p);
            return;
        }
        // Regular faces only: labels have no bold style here.
        for (const char* key : {"regular", "file", "font", "fonts", "primary", "fallback", "fallbacks"})
            if (j.contains(key)) CollectPaths(j[key], out);
    }
}

}  // namespace

void FontLibrary::LoadTable(const std::string& path) {
    // Set even if reading fails below, so EnsureTable() neither retries nor replaces a table
    // loaded explicitly. The failing exits leave the previous table and defaults in place.
    tableLoaded_ = true;
    std::string text;
    if (ReadRegularFile(path, ResourceStore::kMaxJsonBytes, text) != FileReadResult::Ok) {
        Log::Error("[FontLibrary] LoadTable(): could not read " + path);
        return;
    }
    std::optional<nlohmann::json> parsed =
        json::Parse(text, json::kResourceLimits, "[FontLibrary] LoadTable(): \"" + path + "\"");
    if (!parsed || !parsed->is_object()) {
        Log::Error("[FontLibrary] LoadTable(): damaged font table " + path);
        return;
    }
    const nlohmann::json& j = *parsed;
    // Languages may sit under "languages" or directly at the top level.
    const nlohmann::json& langs = j.contains("languages") && j["languages"].is_object() ? j["languages"] : j;
    std::map<std::string, std::vector<std::string>> table;
    for (auto it = langs.begin(); it != langs.end(); ++it) {
        std::vector<std::string> paths;
        CollectPaths(it.value(), paths);
        if (!paths.empty()) table[it.key()] = paths;
    }
    std::vector<std::string> defaults;
    for (const char* key : {"default", "Default", "fallback", "fallbacks"})
        if (j.contains(key)) CollectPaths(j[key], defaults);
    table_ = std::move(table);
    if (!defaults.empty()) {
        // The built-in fonts stay as a last resort behind the file's own: X and DejaVu Sans from
        // the file become X, DejaVu Sans, Noto Sans, Noto Naskh Arabic.
        for (const auto& d : defaults_)
            if (std::find(defaults.begin(), defaults.end(), d) == defaults.end()) defaults.push_back(d);
        defaults_ = std::move(defaults);
    }
}

void FontLibrary::EnsureTable() {
    if (tableLoaded_) return;
    std::string path = std::string(QM_RESOURCE_ROOT) + "/Configs/fonts.json";
    if (std::filesystem::exists(path)) LoadTable(path);
    // Also covers a missing file, which is then looked for just once and logs nothing here.
    tableLoaded_ = true;
}

FontChain FontLibrary::Default() {
    EnsureTable();
    FontChain chain;
    for (const auto& p : defaults_)
        if (auto f = Get(p)) chain.push_back(f);
    return chain;
}

FontChain FontLibrary::ForLanguage(const std::string& language) {
    EnsureTable();
    FontChain chain;
    auto it = table_.find(language);
    if (it != table_.end())
        for (const auto& p : it->second)
            if (auto f = Get(p)) chain.push_back(f);
    // Get() returns the same object for the same path, so comparing pointers is enough to leave
    // out a default the language already lists; its earlier place wins.
    for (auto& f : Default())
        if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    return chain;
}

void FontLibrary::SetCurrentLanguage(const std::string& language) {
    if (language == current_ && !currentChain_.empty()) return;
    // Runs only on a real change: setting the same language again before its chain is built keeps
    // the open faces.
    if (language != current_) CloseFaces();
    current_ = language;
    currentChain_.clear();
    ++generation_;
}

FontChain FontLibrary::Current() {
    // An empty chain means "not built yet", so one that finds no fonts is built again at the next
    // call.
    if (currentChain_.empty()) currentChain_ = current_.empty() ? Default() : ForLanguage(current_);
    return currentChain_;
}

std::string FontLibrary::LanguageTag(const std::string& language) {
    static const std::map<std::string, std::string> tags = {
        {"English", "en"},   {"Indonesian", "id"}, {"German", "de"},  {"Spanish", "es"},    {"French", "fr"},
        {"Italian", "it"},   {"Portuguese", "pt"}, {"Russian", "ru"}, {"Vietnamese", "vi"}, {"Turkish", "tr"},
        {"Ukrainian", "uk"}, {"Arabic", "ar"},     {"Hindi", "hi"},   {"Thai", "th"},       {"Korean", "ko"},
        {"Japanese", "ja"},  {"ChineseSimplified", "zh-Hans"},        {"ChineseTraditional", "zh-Hant"},
        {"Chinese", "zh-Hans"}, {"Unknown", "km"},
    };
    // The match is exact and case-sensitive: "Japanese" gives "ja", "japanese" an empty string.
    auto it = tags.find(language);
    return it == tags.end() ? std::string() : it->second;
}

}  // namespace platform
