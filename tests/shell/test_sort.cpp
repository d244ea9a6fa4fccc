// Unit tests of the file list order: German letters after their base letter, and the sort of large lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "shell/auf_ext7.h"

namespace {

std::vector<uint8_t> keys_of(const std::vector<std::string>& names) {
    std::vector<uint8_t> keys;
    for (const std::string& utf8 : names) {
        std::string cp;
        EXPECT_TRUE(cp437::from_utf8(utf8, cp));
        cp.resize(6, '\0');
        keys.insert(keys.end(), cp.begin(), cp.begin() + 6);
    }
    return keys;
}

std::vector<std::string> sorted(const std::vector<std::string>& names) {
    const auto keys = keys_of(names);
    std::vector<uint16_t> idx(names.size());
    sort_index(idx, keys);
    std::vector<std::string> out;
    for (uint16_t i : idx) out.push_back(names[i]);
    return out;
}

TEST(FileOrder, GermanLettersFollowTheirBaseLetter) {
    EXPECT_EQ(sorted({"BAD.STL", "ÄRGER.STL", "AZUR.STL"}),
              (std::vector<std::string>{"AZUR.STL", "ÄRGER.STL", "BAD.STL"}));
    EXPECT_EQ(sorted({"VOGEL.STL", "ÜBER.STL", "UWE.STL", "TOR.STL"}),
              (std::vector<std::string>{"TOR.STL", "UWE.STL", "ÜBER.STL", "VOGEL.STL"}));
    EXPECT_EQ(sorted({"OTTO.STL", "ÖL.STL", "PAUL.STL", "NORD.STL"}),
              (std::vector<std::string>{"NORD.STL", "OTTO.STL", "ÖL.STL", "PAUL.STL"}));
}

TEST(FileOrder, OrdinaryGermanNamesSortLetterByLetter) {
    const std::vector<std::vector<std::string>> cases = {
        {"ÄPFEL.STL", "HAUS.STL", "ÖL.STL", "TOR.STL", "ÜBEL.STL", "ZAUN.STL"},
        {"ABEND.STL", "ÄPFEL.STL", "ÄRGER.STL", "BAUM.STL", "OFEN.STL", "ÖL.STL", "ÖSE.STL", "PAUL.STL"},
        {"MUSS.STL", "MUT.STL", "MUß.STL"},  // ß follows the small s, so after every capital
        {"muss", "muß", "mut"},              // ... and comes before t
        {"pre", "pré", "prè", "prf"},        // é and è both after e, before f
        {"ZZZ.STL", "~.STL", "ÇA.STL", "ÉTÉ.STL", "ÑU.STL"},   // other bytes: in code order, each in one place
    };
    for (const auto& want : cases) {
        for (int rot = 0; rot < static_cast<int>(want.size()); ++rot) {
            auto input = want;
            std::rotate(input.begin(), input.begin() + rot, input.end());
            std::reverse(input.begin(), input.end() - rot);
            EXPECT_EQ(sorted(input), want) << want[0] << ", rotation " << rot;
        }
    }
}

// Whatever the bytes, the comparison orders them: never both ways, and transitively.
TEST(FileOrder, TheComparisonIsATotalOrder) {
    auto gt = [](uint8_t a, uint8_t b) {
        const std::array<uint8_t, 6> ka{a, 0, 0, 0, 0, 0}, kb{b, 0, 0, 0, 0, 0};
        return key_greater(ka.data(), kb.data());
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const bool ab = gt(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            const bool ba = gt(static_cast<uint8_t>(b), static_cast<uint8_t>(a));
            ASSERT_EQ(ab + ba, a == b ? 0 : 1) << a << " " << b;
        }
    std::vector<uint8_t> bytes;
    for (int c = 0x40; c < 256; ++c) bytes.push_back(static_cast<uint8_t>(c));  // letters and everything above
    for (uint8_t a : bytes)
        for (uint8_t b : bytes)
            for (uint8_t c : bytes) {
                if (gt(a, b) && gt(b, c)) {
                    ASSERT_TRUE(gt(a, c)) << int(a) << " " << int(b) << " " << int(c);
                }
            }
}

TEST(FileOrder, KeyComparisonCases) {
    struct Case {
        const char* a;
        const char* b;
        bool greater;
    };
    const std::vector<Case> cases = {
        {"ÄRGER", "AZUR", true},  {"AZUR", "ÄRGER", false}, {"ÄRGER", "BAD", false},
        {"BAD", "ÄRGER", true},   {"ABC", "ABD", false},    {"ABD", "ABC", true},
        {"MAßE", "MAT", true},  // ß stands for a lower-case s: after every upper-case letter
        {"MAT", "MAßE", false},
        {"SAISON1", "SAISON2", false},  // equal six-byte keys are not greater either way
        {"SAISON2", "SAISON1", false},
        {"ÄRGER", "ÖL", false},  // two special letters at one place: by their base letters
        {"ÖL", "ÄRGER", true},
        {"ÉTÉ", "ZAUN", true},   // a byte above "z" that is no special letter: after every letter
        {"ZAUN", "ÉTÉ", false},
        {"ÉTÉ", "ÜBEL", true},
        {"ÜBEL", "ÉTÉ", false},
    };
    for (const Case& c : cases) {
        const auto k = keys_of({c.a, c.b});
        EXPECT_EQ(key_greater(k.data(), k.data() + 6), c.greater) << c.a << " vs " << c.b;
    }
}

TEST(FileOrder, FiveHundredNamesSortWithoutOverflow) {
    std::vector<std::string> names;
    std::mt19937 rng(7);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 500; ++i) {
        std::string n;
        for (int j = 0; j < 6; ++j) n += letters[rng() % letters.size()];
        names.push_back(n + ".STL");
    }
    // Worst cases for a middle-pivot sort as well: already sorted and all equal.
    for (const auto& input : {names, [&] { auto s = names; std::sort(s.begin(), s.end()); return s; }(),
                              std::vector<std::string>(500, "GLEICH.STL")}) {
        const auto out = sorted(input);
        ASSERT_EQ(out.size(), 500u);
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
            return a.substr(0, 6) < b.substr(0, 6);
        }));
    }
}

}  // namespace
