#include "content/MyForbbidenTextManager.h"

#include <algorithm>

#include "content/MyContentSource.h"
#include "content/MyContentText.h"
#include "foundation/MyCSV.h"
#include "foundation/MyUtilitiesText.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

const std::string kClass = "MyForbbidenTextManager";

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
           c == 0x0085 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string Trim(const std::u32string& t) {
    std::size_t b = 0, e = t.size();
    while (b < e && IsSpace(t[b])) ++b;
    while (e > b && IsSpace(t[e - 1])) --e;
    return t.substr(b, e - b);
}

// Every start of `word` in `text` (overlapping ones too), in order: one
// left-to-right pass (Knuth-Morris-Pratt).
std::vector<std::size_t> Occurrences(const std::u32string& text, const std::u32string& word) {
    std::vector<std::size_t> starts;
    const std::size_t m = word.size();
    if (m == 0 || m > text.size()) return starts;
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && word[i] != word[k]) k = border[k - 1];
        if (word[i] == word[k]) ++k;
        border[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != word[k]) k = border[k - 1];
        if (text[i] == word[k]) ++k;
        if (k == m) {
            starts.push_back(i + 1 - m);
            k = border[k - 1];
        }
    }
    return starts;
}

// Masking works on code points so that the positions found in the
// lower-cased search text are the positions of the original text.
//
// The masking rule is recursive: in a piece of text, the first listed word
// that occurs in it has its first occurrence masked, and the parts before and
// after are masked the same way with the whole list. Taken word by word in
// list order this is the same as: every word masks, in each piece not yet
// masked, its occurrences from left to right that fit wholly in the piece and
// overlap no earlier one of them, and those masks split the pieces. A piece
// left by a word holds no occurrence of it, so a later word never meets one.
// This pass is linear in the text for a given list, without recursion.
std::u32string ReplaceWords(const std::u32string& text, const std::u32string& charReplace, bool isIgnoreCase,
                            const std::vector<std::u32string>& words) {
    const std::u32string search = isIgnoreCase ? MyContentText::ToLower(text) : text;
    struct Piece {
        std::size_t begin, end;
    };
    struct Mask {
        std::size_t begin;
        const std::u32string* word;
    };
    std::vector<Piece> pieces{{0, text.size()}};
    std::vector<Mask> masks;
    for (const std::u32string& word : words) {
        if (word.empty() || pieces.empty()) continue;
        const std::vector<std::size_t> starts = Occurrences(search, word);
        if (starts.empty()) continue;
        std::vector<Piece> next;
        std::size_t k = 0;
        for (const Piece& piece : pieces) {
            std::size_t at = piece.begin;
            while (true) {
                while (k < starts.size() && starts[k] < at) ++k;
                if (k == starts.size() || starts[k] + word.size() > piece.end) break;
                if (starts[k] > at) next.push_back({at, starts[k]});
                masks.push_back({starts[k], &word});
                at = starts[k] + word.size();
            }
            if (at < piece.end) next.push_back({at, piece.end});
        }
        pieces = std::move(next);
    }
    if (masks.empty()) return text;
    std::sort(masks.begin(), masks.end(), [](const Mask& a, const Mask& b) { return a.begin < b.begin; });
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const Mask& mask : masks) {
        out.append(text, at, mask.begin - at);
        for (char32_t c : *mask.word) {
            if (c == U' ')
                out.push_back(U' ');
            else
                out += charReplace;
        }
        at = mask.begin + mask.word->size();
    }
    out.append(text, at, std::u32string::npos);
    return out;
}

std::vector<std::u32string> Words(bool isIgnoreCase) {
    std::vector<std::u32string> words;
    const auto& list = MyForbbidenTextManager::ForbiddenTexts();
    if (!list) return words;
    for (const std::string& w : *list) {
        std::u32string u = MyContentText::ToUtf32(w);
        words.push_back(isIgnoreCase ? MyContentText::ToLower(u) : u);
    }
    return words;
}

}  // namespace

MyForbbidenTextManager::MyFobbidenTextConfig MyForbbidenTextManager::MyFobbidenTextConfig::FromConfig(
    const platform::ConfigAsset& asset) {
    MyFobbidenTextConfig c;
    const auto& d = asset.data;
    auto bad = [](const char* key) {
        platform::Log::Error("[" + kClass + "] LoadConfig(): Field \"" + key + "\" is not valid; the default stays.");
    };
    if (d.contains("Location")) {
        const auto& v = d.at("Location");
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 2)
            c.Location = static_cast<ELocation>(v.get<int>());
        else if (v == "Resources")
            c.Location = ELocation::Resources;
        else if (v == "Persistent")
            c.Location = ELocation::Persistent;
        else if (v == "TextAsset")
            c.Location = ELocation::TextAsset;
        else
            bad("Location");
    }
    for (auto [key, field] : {std::pair<const char*, std::string*>{"PersistentPath", &c.PersistentPath},
                              std::pair<const char*, std::string*>{"ResourcesPath", &c.ResourcesPath}}) {
        if (!d.contains(key)) continue;
        if (d.at(key).is_string())
            *field = d.at(key).get<std::string>();
        else
            bad(key);
    }
    if (d.contains("TextAsset")) {
        if (d.at("TextAsset").is_string()) {
            std::string path = d.at("TextAsset").get<std::string>();
            if (!path.empty()) c.TextAsset = platform::Resources::Load<platform::TextAsset>(path);
        } else {
            bad("TextAsset");
        }
    }
    return c;
}

void MyForbbidenTextManager::LoadConfig() {
    if (!_config) {
        auto asset = platform::Resources::Load<platform::ConfigAsset>(CONFIG_DIRECTORY + "MyFobbidenTextConfig" + ".asset");
        if (asset) _config = std::make_shared<MyFobbidenTextConfig>(MyFobbidenTextConfig::FromConfig(*asset));
    }
    static const MyFobbidenTextConfig defaults;
    const MyFobbidenTextConfig& cfg = _config ? *_config : defaults;
    std::optional<std::string> text = MyContentSource::ReadTableText(
        kClass, "LoadConfig", static_cast<int>(cfg.Location), cfg.PersistentPath, cfg.ResourcesPath, cfg.TextAsset);
    if (!text) return;
    std::vector<std::string> words;
    for (std::string& cell : MyCSV::DeserializeByCell(*text, false, ',', '"', "\\n"))
        if (!cell.empty()) words.push_back(std::move(cell));
    _forbiddenTexts = std::move(words);
}

bool MyForbbidenTextManager::ExistForbiddenWord(const std::string& text, bool isNormalizeWhitespaces,
                                                bool isIgnoreCase) {
    if (!_forbiddenTexts) LoadConfig();
    std::u32string t = MyContentText::ToUtf32(text);
    // A blank name counts as forbidden; the empty text is blank too.
    if (t.empty()) return true;
    if (t.front() == U' ' && Trim(t).empty()) return true;
    if (isNormalizeWhitespaces) t = MyContentText::ToUtf32(MyUtilities::NormalizeWhitespaces(MyContentText::ToUtf8(t)));
    if (isIgnoreCase) t = MyContentText::ToLower(t);
    for (const std::u32string& word : Words(isIgnoreCase))
        if (!word.empty() && t.find(word) != std::u32string::npos) return true;
    return false;
}

std::string MyForbbidenTextManager::ReplaceForbiddenWords(const std::string& text, bool isTrim,
                                                          bool isNormalizeWhitespaces, bool isIgnoreCase,
                                                          const std::string& charReplace) {
    if (!_forbiddenTexts) LoadConfig();
    std::string t = text;
    if (isTrim) t = MyContentText::ToUtf8(Trim(MyContentText::ToUtf32(t)));
    if (isNormalizeWhitespaces) t = MyUtilities::NormalizeWhitespaces(t);
    return _ReplaceForbiddenWords(t, charReplace, isIgnoreCase);
}

std::string MyForbbidenTextManager::_ReplaceForbiddenWords(const std::string& text, const std::string& charReplace,
                                                           bool isIgnoreCase) {
    return MyContentText::ToUtf8(ReplaceWords(MyContentText::ToUtf32(text), MyContentText::ToUtf32(charReplace),
                                              isIgnoreCase, Words(isIgnoreCase)));
}
