#include "content/MyFontKhmerConverter.h"

#include <iterator>

#include "content/MyContentText.h"

namespace {

using Text = std::u32string;

constexpr char32_t kCoeng = 0x17D2;
constexpr char32_t kAa = 0x17B6;
constexpr char32_t kO = 0x17C4;
constexpr char32_t kAu = 0x17C5;
constexpr char32_t kLa = 0x17A1;
constexpr char32_t kNyo = 0x1789;

// The 35 consonants U+1780..U+17A2.
constexpr char32_t kFirstConsonant = 0x1780;
constexpr char32_t kLastConsonant = 0x17A2;

// The font's subscript glyphs U+E001..U+E020, one per consonant that has a
// subscript form (LA, SHA and SSA have none).
constexpr char32_t kSubscriptOf[] = {
    0x1780, 0x1781, 0x1782, 0x1783, 0x1784, 0x1785, 0x1786, 0x1787, 0x1788, 0x1789, 0x178A,
    0x178B, 0x178C, 0x178D, 0x178E, 0x178F, 0x1790, 0x1791, 0x1792, 0x1793, 0x1794, 0x1795,
    0x1796, 0x1797, 0x1798, 0x1799, 0x17A2, 0x179A, 0x179B, 0x179C, 0x179F, 0x17A0,
};
constexpr char32_t kFirstSubscript = 0xE001;
constexpr char32_t kSubRo = 0xE01C;        // subscript RO after its consonant
constexpr char32_t kSubRoBefore = 0xE06C;  // the same glyph drawn before it

// The consonants whose subscript RO is drawn before them.
constexpr char32_t kRoBefore[] = {0x1780, 0x1781, 0x1782, 0x1783, 0x1785, 0x1786, 0x1787, 0x178A, 0x178F,
                                  0x1790, 0x1791, 0x1794, 0x1795, 0x1796, 0x1797, 0x1798, 0x179F, 0x17A0};

// U, UU, UA lowered under a subscript or a low consonant.
constexpr char32_t kFirstLowVowel = 0x17BB;
constexpr char32_t kFirstLoweredVowel = 0xE022;

// Consonants with their own glyph joined to the AA stroke: U+E04C.. in this order.
constexpr char32_t kJoinsAa[] = {0x1780, 0x1781, 0x1782, 0x1783, 0x1784, 0x1785, 0x1786,
                                 0x1787, 0x1788, 0x178A, 0x178F, 0x1790, 0x1791, 0x1792,
                                 0x1794, 0x1796, 0x1797, 0x1798, 0x179F, 0x17A0};
constexpr char32_t kFirstJoined = 0xE04C;
constexpr char32_t kAaRight = 0xE046;

// Left parts of the vowels drawn before their consonant.
constexpr char32_t kLeftE = 0xE069;   // of OE, YA, IE, O, AU
constexpr char32_t kLeftEe = 0xE06D;  // of E alone
constexpr char32_t kLeftAe = 0xE06A;
constexpr char32_t kLeftAi = 0xE06B;

// Vowels around their consonant: the left part and the right part (0 = none).
struct SplitVowel {
    char32_t vowel;
    char32_t left;
    char32_t right;
};
constexpr SplitVowel kSplitVowels[] = {
    {0x17BE, kLeftE, 0xE077}, {0x17BF, kLeftE, 0xE078}, {0x17C0, kLeftE, 0xE079},
    {0x17C1, kLeftEe, 0},     {0x17C2, kLeftAe, 0},     {0x17C3, kLeftAi, 0},
};
// The same after a tall subscript, with O and AU.
constexpr SplitVowel kClusterVowels[] = {
    {0x17BE, kLeftE, 0xE077}, {0x17BF, kLeftE, 0xE078}, {0x17C0, kLeftE, 0xE079}, {0x17C1, kLeftEe, 0},
    {0x17C2, kLeftAe, 0},     {0x17C3, kLeftAi, 0},     {kO, kLeftE, 0xE047},     {kAu, kLeftE, 0xE07D},
};

// Tall subscripts and the raised form they take under a split vowel.
struct TallSubscript {
    char32_t subscript;
    char32_t raised;
};
constexpr TallSubscript kTall[] = {{0xE010, 0xE061}, {0xE016, 0xE060}, {0xE019, 0xE063}, {0xE01F, 0xE062}};
// The consonants written with each tall subscript, then one cluster of its own.
constexpr char32_t kClusterConsonants[] = {0x1780, 0x1781, 0x1785, 0x1786, 0x178A, 0x178F, 0x1793,
                                           0x1794, 0x1796, 0x1798, 0x179B, 0x179F, 0x17A2};
constexpr TallSubscript kExtraCluster = {0xE019, 0xE063};
constexpr char32_t kExtraClusterConsonant = 0x17A0;

char32_t Offset(char32_t first, std::size_t i) { return static_cast<char32_t>(first + i); }

Text Parts(char32_t left, Text middle, char32_t right) {
    Text out(1, left);
    out += middle;
    if (right != 0) out.push_back(right);
    return out;
}

char32_t JoinedGlyph(char32_t consonant) {
    for (std::size_t i = 0; i < std::size(kJoinsAa); ++i)
        if (kJoinsAa[i] == consonant) return Offset(kFirstJoined, i);
    return consonant;
}

void AddCluster(std::vector<std::pair<Text, Text>>& m, char32_t consonant, TallSubscript sub, std::size_t vowels) {
    for (std::size_t v = 0; v < vowels; ++v) {
        const SplitVowel& vowel = kClusterVowels[v];
        m.emplace_back(Text{consonant, sub.subscript, vowel.vowel},
                       Parts(vowel.left, Text{consonant, sub.raised}, vowel.right));
    }
}

}  // namespace

void MyFontKhmerConverter::Initialize() {
    if (!_dictMapping.empty() && _dictMapping.front().first == Text{kCoeng, kSubscriptOf[0]}) return;
    auto& m = _dictMapping;
    // Subscript sign + consonant -> its subscript glyph.
    for (std::size_t i = 0; i < std::size(kSubscriptOf); ++i)
        m.emplace_back(Text{kCoeng, kSubscriptOf[i]}, Text{Offset(kFirstSubscript, i)});
    // Consonant + subscript RO -> the RO glyph before the consonant.
    for (char32_t c : kRoBefore) m.emplace_back(Text{c, kSubRo}, Text{kSubRoBefore, c});
    // Subscript, LA (U, UU, UA) or NYO (U, UU) + a low vowel -> the lowered vowel.
    auto lower = [](char32_t base, std::size_t vowels) {
        for (std::size_t v = 0; v < vowels; ++v)
            _dictMapping.emplace_back(Text{base, Offset(kFirstLowVowel, v)}, Text{base, Offset(kFirstLoweredVowel, v)});
    };
    for (std::size_t i = 0; i < std::size(kSubscriptOf); ++i) lower(Offset(kFirstSubscript, i), 3);
    lower(kLa, 3);
    lower(kNyo, 2);
    // AA, O and AU joined to the consonant (or a tall subscript) before them.
    for (char32_t c : kJoinsAa) m.emplace_back(Text{c, kAa}, Text{JoinedGlyph(c), kAaRight});
    for (const TallSubscript& t : kTall) m.emplace_back(Text{t.subscript, kAa}, Text{t.subscript, kAaRight});
    for (char32_t c = kFirstConsonant; c <= kLastConsonant; ++c) {
        m.emplace_back(Text{c, kO}, Parts(kLeftE, Text{JoinedGlyph(c)}, 0xE047));
        m.emplace_back(Text{c, kAu}, Parts(kLeftE, Text{JoinedGlyph(c)}, 0xE048));
    }
    // Consonant + split vowel -> left part, consonant, right part.
    for (char32_t c = kFirstConsonant; c <= kLastConsonant; ++c)
        for (const SplitVowel& v : kSplitVowels) m.emplace_back(Text{c, v.vowel}, Parts(v.left, Text{c}, v.right));
    // The RO glyph moved before its consonant goes after a left vowel part.
    for (char32_t left : {kLeftE, kLeftAe, kLeftAi, kLeftEe})
        m.emplace_back(Text{kSubRoBefore, left}, Text{left, kSubRoBefore});
    // Consonant + tall subscript + split vowel -> left part, consonant, raised subscript, right part.
    // KA with PHA takes O in the last pair and has no AU.
    for (char32_t c : kClusterConsonants)
        for (const TallSubscript& t : kTall)
            AddCluster(m, c, t, c == 0x1780 && t.subscript == 0xE016 ? 6 : std::size(kClusterVowels));
    AddCluster(m, kExtraClusterConsonant, kExtraCluster, std::size(kClusterVowels));
    // Single vowel signs and diacritics.
    for (char32_t c = 0x17B7; c <= 0x17BE; ++c) m.emplace_back(Text{c}, Text{Offset(0xF7B7, c - 0x17B7)});
    for (char32_t c = 0x17C6; c <= 0x17D0; ++c) m.emplace_back(Text{c}, Text{Offset(0xF7C5, c - 0x17C6)});
    // AA alone.
    m.emplace_back(Text{kAa}, Text{0xE07C});
    // KA, subscript PHA, O.
    m.emplace_back(Text{0x1780, 0xE016, kO}, Text{kLeftE, 0x1780, 0xE060, 0xE047});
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
