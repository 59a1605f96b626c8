#include "content/MyFontKhmerConverter.h"

#include "content/MyContentText.h"

namespace {

constexpr char32_t kCoeng = 0x17D2;
constexpr char32_t kFirstConsonant = 0x1780;
constexpr int kConsonants = 32;  // U+1780 .. U+179F
constexpr char32_t kRo = 0x179A;
constexpr char32_t kLa = 0x17A1;

char32_t Consonant(int i) { return kFirstConsonant + static_cast<char32_t>(i); }
char32_t Subscript(int i) { return 0xE001 + static_cast<char32_t>(i); }
const char32_t kSubRo = Subscript(static_cast<int>(kRo - kFirstConsonant));
constexpr char32_t kSubRoBefore = 0xE06C;
constexpr char32_t kLeftE = 0xE069;
constexpr char32_t kLeftAe = 0xE06A;
constexpr char32_t kLeftAi = 0xE06B;

// Vowels written around their consonant: the left part and the right part (0 = none).
struct SplitVowel {
    char32_t vowel;
    char32_t left;
    char32_t right;
};
constexpr SplitVowel kSplitVowels[] = {
    {0x17BE, kLeftE, 0xE077}, {0x17BF, kLeftE, 0xE078}, {0x17C0, kLeftE, 0xE079},
    {0x17C1, kLeftE, 0},      {0x17C2, kLeftAe, 0},     {0x17C3, kLeftAi, 0},
    {0x17C4, kLeftE, 0xE047}, {0x17C5, kLeftE, 0xE048},
};

// Subscripts that take part in the precomposed clusters: KA, TA, NA, MA, YA, LA, VA, SA.
constexpr int kClusterSubscripts[] = {0x00, 0x0F, 0x13, 0x18, 0x19, 0x1B, 0x1C, 0x1F};

std::u32string S(std::initializer_list<char32_t> cs) { return std::u32string(cs); }

std::u32string WithParts(char32_t left, std::u32string middle, char32_t right) {
    std::u32string out;
    out.push_back(left);
    out += middle;
    if (right != 0) out.push_back(right);
    return out;
}

}  // namespace

void MyFontKhmerConverter::Initialize() {
    if (!_dictMapping.empty() && _dictMapping.front().first == S({kCoeng, kFirstConsonant})) return;
    auto& m = _dictMapping;
    // 1. Subscript sign + consonant -> subscript glyph.
    for (int i = 0; i < kConsonants; ++i) m.emplace_back(S({kCoeng, Consonant(i)}), S({Subscript(i)}));
    // 2. Consonant + subscript RO -> the RO glyph before the consonant.
    for (int i = 0; i < kConsonants; ++i) m.emplace_back(S({Consonant(i), kSubRo}), S({kSubRoBefore, Consonant(i)}));
    // 3. Subscript (or LA) + U, UU, UA -> the lowered vowel.
    for (int i = 0; i <= kConsonants; ++i) {
        char32_t base = i < kConsonants ? Subscript(i) : kLa;
        for (char32_t v = 0x17BB; v <= 0x17BD; ++v)
            m.emplace_back(S({base, v}), S({base, static_cast<char32_t>(0xE021 + (v - 0x17BB))}));
    }
    // 4. Consonant + AA -> the joined glyph.
    for (int i = 0; i < kConsonants; ++i)
        m.emplace_back(S({Consonant(i), 0x17B6}), S({static_cast<char32_t>(0xE024 + i)}));
    // 5. Consonant + split vowel -> left part, consonant, right part.
    for (int i = 0; i < kConsonants; ++i)
        for (const SplitVowel& v : kSplitVowels)
            m.emplace_back(S({Consonant(i), v.vowel}), WithParts(v.left, S({Consonant(i)}), v.right));
    // 6. The RO glyph moved before its consonant stands after a left vowel part.
    for (char32_t left : {kLeftE, kLeftAe, kLeftAi}) m.emplace_back(S({kSubRoBefore, left}), S({left, kSubRoBefore}));
    // 7. Consonant + subscript + split vowel -> left part, consonant, subscript, right part.
    for (int i = 0; i < kConsonants; ++i)
        for (int s : kClusterSubscripts)
            for (const SplitVowel& v : kSplitVowels) {
                m.emplace_back(S({Consonant(i), Subscript(s), v.vowel}),
                               WithParts(v.left, S({Consonant(i), Subscript(s)}), v.right));
            }
    // 8. Single vowel signs and diacritics.
    for (char32_t c = 0x17B7; c <= 0x17BE; ++c) m.emplace_back(S({c}), S({0xF700 + (c & 0xFF)}));
    for (char32_t c = 0x17C6; c <= 0x17D0; ++c) m.emplace_back(S({c}), S({0xF700 + (c & 0xFF)}));
    // 9. AA alone.
    m.emplace_back(S({0x17B6}), S({0xE07C}));
}

std::string MyFontKhmerConverter::Convert(const std::string& text) {
    if (_dictMapping.empty()) return text;
    std::u32string t = MyContentText::ToUtf32(text);
    bool hasKhmer = false;
    for (char32_t c : t)
        if ((c >= 0x1780 && c <= 0x17FF) || (c >= 0xE000 && c <= 0xF8FF)) hasKhmer = true;
    if (!hasKhmer) return text;
    for (const auto& [from, to] : _dictMapping) MyContentText::ReplaceAll(t, from, to);
    return MyContentText::ToUtf8(t);
}
