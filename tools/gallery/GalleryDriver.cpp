/*
 * Takes the gallery's shots at one window size and writes the outcome to a folder. RunShots walks
 * the shot table and calls TakeShot, which opens a fresh Session for the shot, brings the game to
 * the wanted screen, renders it and gathers findings from the live UI tree and from captured error
 * lines. Label stamps those findings with size and screen, and GalleryRun joins the lists
 * afterwards. WritePictures works from the stored run and turns it into PNGs, two text files and a
 * contact sheet. The checks read process-wide singletons, so they have to run while the shot's
 * session is alive.
 */
#include "tools/gallery/GalleryDriver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "content/MyLocalizationManager.h"
#include "data/ProfileManager.h"
#include "platform/CanvasSystem.h"
#include "platform/Font.h"
#include "platform/FontLayout.h"
#include "platform/Log.h"
#include "tools/gallery/GallerySession.h"
#include "tools/gallery/TextChecks.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUIManager.h"

namespace gallery {

namespace {

// A size that changes mid-game: boot at the first size, play a pair of
// Challenge level 1, change the size while the level runs, let the game lay
// out again and go back to the main menu (the saved game is dropped so that
// every shot starts from the same menu).
bool ResizeMidGame(Session& s, const WindowSize& size, std::string& why) {
    // Menu() itself waits, up to 15 seconds of game time, so this test is also the wait for the
    // boot to finish.
    if (s.Menu() == nullptr) {
        why = "the main menu did not show before the resize";
        return false;
    }
    // StartGame returns once play runs, and TapHintedPair needs the game screen to be current, so
    // the order of the two calls matters.
    if (!s.StartGame(EGameMode::Challenge) || !s.TapHintedPair()) {
        why = "no level ran before the resize";
        return false;
    }
    s.Seconds(0.5f);
    s.Resize(size.resizeWidth, size.resizeHeight);
    // The new size is laid out in the frames that follow, so the level gets its frames at that
    // size before the menu is asked for.
    s.Settle(0.5f);
    s.Manager().ShowScene(ESceneID::MainMenuScene);
    if (s.Menu() == nullptr) {
        why = "the main menu did not come back after the resize";
        return false;
    }
    // This comes after the menu is back, so that a save made while leaving the level is dropped
    // too.
    for (EGameMode mode : {EGameMode::Challenge, EGameMode::Endless, EGameMode::LimitedTime, EGameMode::TimeBomb})
        ProfileManager::Instance().SaveGame(mode, std::nullopt);
    return true;
}

// Logged errors become findings; numbers are masked so that one fault keeps
// one key whatever the ids and sizes in its text.
std::string MaskDigits(const std::string& text) {
    // A run of digits becomes one '#', so "1080x1920" gives "#x#" and ids of different lengths
    // give the same text. A '|' is dropped, and digits right after a literal '#' vanish into it.
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (out.empty() || out.back() != '#') out += '#';
        } else if (c != '|') {
            out += c;
        }
    }
    return out;
}

// Turns captured lines of level Error into findings and ignores the other levels. Colour tags are
// stripped before masking, so digits inside a tag don't end up in the path. Size and screen stay
// empty here until Label fills them in.
std::vector<Finding> LogFindings(const platform::LogCapture& log) {
    std::vector<Finding> findings;
    for (const auto& line : log.Lines()) {
        if (line.level != platform::LogLevel::Error) continue;
        Finding f;
        f.check = "log-error";
        f.path = MaskDigits(platform::Log::StripColorTags(line.text));
        findings.push_back(std::move(f));
    }
    return findings;
}

// Decides whether a finding concerns the part of the screen a shot is about. An empty focus lets
// everything through. A prefix matches whole path steps: "A/B" accepts "A/B" and "A/B/C" but not
// "A/BC", because the slash is part of the comparison.
bool IsInFocus(const Finding& f, const std::vector<std::string>& focus) {
    if (focus.empty() || f.check == "log-error") return true;
    for (const auto& prefix : focus)
        if (f.path == prefix || f.path.rfind(prefix + "/", 0) == 0) return true;
    return false;
}

// Size and screen are set before SortAndMerge runs, so that sorting and merging see complete
// findings.
void Label(std::vector<Finding>& findings, const std::string& size, const std::string& screen) {
    for (auto& f : findings) {
        f.size = size;
        f.screen = screen;
    }
    SortAndMerge(findings);
}

// `boot` receives the errors logged on the way to the main menu.
ShotResult TakeShot(const DriverOptions& options, const Shot& shot, std::vector<Finding>& boot) {
    ShotResult result;
    result.size = options.size.Name();
    result.shot = shot.name;
    result.caption = shot.caption;
    // Lives outside the block below, because the findings must outlast the session and the log
    // captures that end with it.
    std::vector<Finding> findings;
    {
        // Opened before the session is built, so that errors logged by its constructor are caught
        // as well.
        platform::LogCapture bootLog;
        SessionOptions so;
        so.width = options.size.width;
        so.height = options.size.height;
        so.language = options.language;
        Session session(std::move(so));
        bool ok = true;
        // A shot taken at the start must not wait for the menu, since the wait would run the game
        // past the screen it wants.
        if (!shot.isAtStart && session.Menu() == nullptr) {
            ok = false;
            result.why = "the main menu did not show";
        }
        // The boot errors are read here, before the second capture opens. What is logged from now
        // on belongs to the shot itself, including errors during the resize.
        boot = LogFindings(bootLog);
        platform::LogCapture log;
        if (ok && options.size.Resizes()) ok = ResizeMidGame(session, options.size, result.why);
        if (ok) ok = shot.reach(session, result.why);
        // A negative settleSeconds skips settling altogether, for a screen to be caught in motion.
        // Zero still waits for the transitions to end.
        if (ok && shot.settleSeconds >= 0.0f) session.Settle(shot.settleSeconds);
        result.isReached = ok;
        if (ok) {
            platform::UISystem& ui = platform::UISystem::Current();
            // The draw list is built even when no picture is wanted; the renderer below reads this
            // list, so the build has to come first.
            ui.BuildDrawList();
            if (options.isRenderPictures) {
                const platform::DrawList& list = ui.GetDrawList();
                result.pixels = platform::SoftwareRenderer::Render(list, list.width, list.height);
            }
            for (auto& f : CheckLayout(ui, LayerRootsOfManager()))
                if (IsInFocus(f, shot.focus)) findings.push_back(std::move(f));
            // The language is read back from the game and not from the options, because an empty
            // option leaves the choice to the game and the text checks need the actual one.
            const std::string language =
                MyLocalizationManagerBase::LanguageName(MyLocalizationManager::Instance()->Language());
            for (auto& f : CheckTexts(ui, language))
                if (IsInFocus(f, shot.focus)) findings.push_back(std::move(f));
            // Findings that the callback adds to result.findings are picked up after the block and
            // labelled like the others, without passing the focus test.
            if (options.inspect) options.inspect(session, shot, result);
        }
        // Read after the callback, so its logged errors count too. This also runs for a shot that
        // was not reached, where the errors may tell why.
        for (auto& f : LogFindings(log)) findings.push_back(std::move(f));
    }
    for (auto& f : result.findings) findings.push_back(std::move(f));
    Label(findings, options.size.Name(), shot.name);
    result.findings = std::move(findings);
    return result;
}

}  // namespace

// Collects the root objects from the scene stack up to the toast message, each object once.
// Without a manager the list is empty. The pointers are borrowed from the live screens, so use
// them before the session ends or a screen closes.
std::vector<platform::GameObject*> LayerRootsOfManager() {
    std::vector<platform::GameObject*> roots;
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return roots;
    // The current scene can also be on the scene stack, so an object already listed is skipped and
    // keeps its first place.
    auto add = [&roots](platform::GameObject* go) {
        if (go != nullptr && std::find(roots.begin(), roots.end(), go) == roots.end()) roots.push_back(go);
    };
    for (const auto& scene : manager->SceneStack())
        if (scene) add(scene->GameObject());
    if (auto* scene = manager->CurrentSceneBase()) add(scene->GameObject());
    if (auto* hud = manager->CurrentHUD()) add(hud->GameObject());
    for (const auto& popup : manager->ListPopup())
        if (popup) add(popup->GameObject());
    for (const auto& popup : manager->ListFloatPopup())
        if (popup) add(popup->GameObject());
    if (auto* loading = manager->CurrentLoadingIndicator()) add(loading->GameObject());
    if (auto* m = manager->CurrentFlyingMessage()) add(m->GameObject());
    if (auto* m = manager->CurrentRunningMessage()) add(m->GameObject());
    if (auto* m = manager->CurrentToastMessage()) add(m->GameObject());
    return roots;
}

GalleryRun RunShots(const DriverOptions& options) {
    GalleryRun run;
    bool hasBoot = false;
    for (const Shot& shot : ShotTable::Instance().All()) {
        if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), shot.name) == options.only.end())
            continue;
        // The resize path goes through the main menu and a level, so a shot of the start-up can't
        // be taken after it.
        if (shot.isAtStart && options.size.Resizes()) continue;
        std::vector<Finding> boot;
        run.shots.push_back(TakeShot(options, shot, boot));
        // One boot list stands for the run, taken from the first shot that waited for the menu. A
        // shot at the start stops waiting earlier, so its list could miss later boot errors.
        if (!shot.isAtStart && !hasBoot) {
            hasBoot = true;
            run.boot = std::move(boot);
            Label(run.boot, options.size.Name(), "boot");
        }
    }
    return run;
}

std::vector<Finding> GalleryRun::AllFindings() const {
    std::vector<Finding> all = boot;
    for (const auto& r : shots) all.insert(all.end(), r.findings.begin(), r.findings.end());
    SortAndMerge(all);
    return all;
}

// Appends one finding per unreached shot, with the reason as its detail, and sorts again because
// the new entries were added at the end.
std::vector<Finding> GalleryRun::KeyedFindings() const {
    std::vector<Finding> all = AllFindings();
    for (const auto& r : shots)
        if (!r.isReached) all.push_back({r.size, r.shot, "not-reached", "shot", r.why});
    SortAndMerge(all);
    return all;
}

// ---- pictures ----

namespace {

constexpr int kCaptionHeight = 44;
constexpr int kGap = 12;
constexpr int kSheetWidth = 1524;  // six portrait pictures side by side
constexpr platform::Color32 kSheetColor{38, 40, 48, 255};

// Box-filtered copy of `src` that fits inside w x h, keeping its aspect.
platform::PixelBuffer Thumbnail(const platform::PixelBuffer& src, int w, int h) {
    // The smaller of the two ratios wins, so neither side overflows. For 540 x 960 into 240 x 426
    // the ratios are 0.4444 and 0.44375, and the copy is 239 pixels wide. A source without pixels
    // gives an empty buffer.
    platform::PixelBuffer out;
    if (src.width <= 0 || src.height <= 0) return out;
    const double scale = std::min(static_cast<double>(w) / src.width, static_cast<double>(h) / src.height);
    out.width = std::max(1, static_cast<int>(src.width * scale));
    out.height = std::max(1, static_cast<int>(src.height * scale));
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Source rows y0 up to but not including y1 feed one output row: at scale 0.5, row 3
        // averages rows 6 and 7. When enlarging, the span could shrink to nothing, so it is kept
        // at one row or more.
        const int y0 = static_cast<int>(y / scale), y1 = std::max(y0 + 1, static_cast<int>((y + 1) / scale));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(x / scale), x1 = std::max(x0 + 1, static_cast<int>((x + 1) / scale));
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < std::min(y1, src.height); ++sy)
                for (int sx = x0; sx < std::min(x1, src.width); ++sx) {
                    const platform::Color32 c = src.At(sx, sy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            // Avoids a division by zero if clamping to the source leaves no pixel to average.
            n = std::max(n, 1u);
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = {static_cast<std::uint8_t>(r / n),
                                                                      static_cast<std::uint8_t>(g / n),
                                                                      static_cast<std::uint8_t>(b / n), 255};
        }
    }
    return out;
}

// Copies pixels without blending and skips those that fall outside the target, so a negative or
// too large position is allowed.
void Blit(platform::PixelBuffer& dst, const platform::PixelBuffer& src, int left, int top) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int dx = left + x, dy = top + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            dst.pixels[static_cast<std::size_t>(dy) * dst.width + dx] = src.At(x, y);
        }
}

// Lays the text out in a box of width x height and blends it into the picture. The box steers the
// layout but does not clip; pixels are cut off just at the edges of the picture.
void DrawCaption(platform::PixelBuffer& dst, const std::string& text, int left, int top, int width, int height,
                 int pixelSize, platform::Color color) {
    platform::TextSettings settings;
    settings.fonts = platform::FontLibrary::Instance().Default();
    settings.pixelSize = pixelSize;
    settings.color = color;
    settings.alignment = platform::TextAnchor::UpperCenter;
    settings.extent = {static_cast<float>(width), static_cast<float>(height)};
    // Messages are shown as they are, so markup in a failure reason stays readable as text.
    settings.richText = false;
    platform::TextLayoutResult laid = platform::TextLayout::Render(text, settings);
    if (!laid.texture) return;
    const platform::Texture& t = *laid.texture;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const int dx = left + static_cast<int>(laid.placement.x) + x;
            const int dy = top + static_cast<int>(laid.placement.y) + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
            const unsigned a = t.rgba[i + 3];
            platform::Color32& d = dst.pixels[static_cast<std::size_t>(dy) * dst.width + dx];
            // Mixes by the glyph's alpha: white at alpha 128 over 38 gives (255 * 128 + 38 * 127)
            // / 255 = 146. The target's own alpha is left alone.
            d.r = static_cast<std::uint8_t>((t.rgba[i] * a + d.r * (255 - a)) / 255);
            d.g = static_cast<std::uint8_t>((t.rgba[i + 1] * a + d.g * (255 - a)) / 255);
            d.b = static_cast<std::uint8_t>((t.rgba[i + 2] * a + d.b * (255 - a)) / 255);
        }
}

}  // namespace

platform::PixelBuffer ContactSheet(const std::vector<ShotResult>& results, const std::string& title) {
    // Cells take the window's shape: six portrait or four landscape pictures a row.
    int shotWidth = 540, shotHeight = 960;
    // The first shot with a picture sets the cell shape for the whole sheet; without one the 540 x
    // 960 default holds.
    for (const auto& r : results)
        if (r.pixels.width > 0) {
            shotWidth = r.pixels.width;
            shotHeight = r.pixels.height;
            break;
        }
    const bool isLandscape = shotWidth > shotHeight;
    const int columnsWanted = isLandscape ? 4 : 6;
    // Six columns give (1524 - 12) / 6 - 12 = 240 pixels, four give 366. A 540 x 960 window then
    // gets a height of 240 * 960 / 540 = 426.
    const int thumbWidth = (kSheetWidth - kGap) / columnsWanted - kGap;
    const int thumbHeight = std::max(1, thumbWidth * shotHeight / std::max(1, shotWidth));
    const int count = static_cast<int>(results.size());
    // At least one column, so that an empty list does not divide by zero below; it gives zero rows
    // and a sheet with just the title. Rows round up: 14 shots in 6 columns take (14 + 5) / 6 = 3.
    const int columns = std::max(1, std::min(columnsWanted, count));
    const int rows = (count + columns - 1) / columns;
    const int titleHeight = 48;
    platform::PixelBuffer sheet;
    sheet.width = kGap + columns * (thumbWidth + kGap);
    sheet.height = titleHeight + rows * (thumbHeight + kCaptionHeight + kGap) + kGap;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetColor);
    DrawCaption(sheet, title, 0, 12, sheet.width, titleHeight, 22, platform::Color::White());
    for (int i = 0; i < count; ++i) {
        const ShotResult& r = results[static_cast<std::size_t>(i)];
        // With cells of 240 x 426, shot 7 is in column 1 of row 1: left is 12 + 252 = 264 and top
        // is 48 + 482 = 530.
        const int left = kGap + (i % columns) * (thumbWidth + kGap);
        const int top = titleHeight + (i / columns) * (thumbHeight + kCaptionHeight + kGap);
        if (r.isReached && r.pixels.width > 0) {
            platform::PixelBuffer thumb = Thumbnail(r.pixels, thumbWidth, thumbHeight);
            Blit(sheet, thumb, left + (thumbWidth - thumb.width) / 2, top + (thumbHeight - thumb.height) / 2);
        } else {
            DrawCaption(sheet, "not reached: " + r.why, left, top + thumbHeight / 2 - 20, thumbWidth, 80, 13,
                        {1.0f, 0.5f, 0.5f, 1.0f});
        }
        std::string caption = r.shot;
        int layout = 0;
        // Logged errors are left out of the count, so the number and the warmer caption colour
        // speak for what the checks and the callback found.
        for (const auto& f : r.findings) layout += f.check == "log-error" ? 0 : 1;
        if (layout > 0) caption += "  (" + std::to_string(layout) + " findings)";
        DrawCaption(sheet, caption, left, top + thumbHeight + 4, thumbWidth, kCaptionHeight, 13,
                    layout > 0 ? platform::Color{1.0f, 0.75f, 0.45f, 1.0f} : platform::Color{0.85f, 0.88f, 0.92f, 1.0f});
    }
    return sheet;
}

bool WritePictures(const GalleryRun& run, const std::string& folder, const std::string& title) {
    const std::vector<ShotResult>& results = run.shots;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here.
    if (ec) {
        platform::Log::Error("[Gallery] WritePictures(): cannot make the folder " + folder + ": " + ec.message());
        return false;
    }
    bool ok = true;
    // SavePNG stands before "&& ok", so the remaining pictures are still written after one has
    // failed.
    for (const auto& r : results)
        if (r.isReached && r.pixels.width > 0) ok = r.pixels.SavePNG(folder + "/" + r.shot + ".png") && ok;
    std::ofstream out(folder + "/findings.txt");
    std::ofstream keys(folder + "/keys.txt");
    for (const auto& f : run.KeyedFindings()) {
        out << f.Key() << "\n    " << f.detail << "\n";
        keys << f.Key() << "\n";
    }
    // A stream that failed to open or to write converts to false, so this one test covers both
    // text files.
    ok = static_cast<bool>(out) && static_cast<bool>(keys) && ok;
    return ContactSheet(results, title).SavePNG(folder + "/contact-sheet.png") && ok;
}

}  // namespace gallery
