#include "common/json_check.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include <nlohmann/json.hpp>

namespace uk {
namespace {

TEST(IsValidJson, AcceptsWhatTheBrowserWritesAndReads) {
    const std::string accepted[] = {
        R"({})",
        R"([])",
        R"(null)",
        R"(true)",
        R"(0)",
        R"(-0.5e+10)",
        R"(1E-7)",
        R"(1e400)",  // JSON.parse gives Infinity
        R"("")",
        " \t\r\n{\"a\":[1,2,{\"b\":null}],\"c\":{}} \n",
        R"({"name":"Иванов Пётр","emoji":"😀"})",
        R"({"cut":"\ud83d"})",           // half of an emoji, as JSON.stringify writes it
        R"({"cut":"x\udc00y"})",         // the other half alone
        R"(["\uD800","\uDBFF\uDFFF"])",  // upper case hex, a real pair
        R"(["\ud83d\ude00"])",
        R"(["\\ud800"])",  // an escaped backslash, then plain letters
        R"(["\\\ud800"])",
        R"({"a":"\"\\\/\b\f\n\r\t\u0000\u00e9"})",
        R"({"":""})",
        std::string(100000, '[') + std::string(100000, ']'),  // deep nesting, no recursion
    };
    for (const auto& text : accepted) EXPECT_TRUE(isValidJson(text)) << text.substr(0, 80);
}

TEST(IsValidJson, RefusesWhatJsonParseRefuses) {
    const std::string refused[] = {
        "",
        " ",
        "\xEF\xBB\xBF{}",  // byte-order mark
        "{}\xEF\xBB\xBF",
        "{",
        "}",
        "[1,2",
        "{} {}",
        "[1,]",
        "[,1]",
        "{'a':1}",
        "{a:1}",
        R"({"a"})",
        R"({"a":})",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({1:1})",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "+1",
        "0x10",
        "NaN",
        "Infinity",
        "tru",
        "nulls",
        "[1] // note",
        "/* note */ [1]",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\ud8"])",
        R"(["\ud80g"])",
        R"(["abc)",
        "[\"a\nb\"]",          // raw control character in a string
        "[\"\xff\"]",          // not UTF-8
        "[\"\xd0\"]",          // a letter cut in half
        "[\"\xc0\xaf\"]",      // overlong form
        "[\"\xed\xa0\x80\"]",  // a surrogate encoded as UTF-8
        "\x0b[1]",             // vertical tab is not a blank in JSON
        R"(\ud800)",           // an escape outside a string
        R"([1, \ud800])",
        std::string(100000, '[') + std::string(99999, ']'),
    };
    for (const auto& text : refused) EXPECT_FALSE(isValidJson(text)) << text.substr(0, 80);
}

// Strings are scanned in blocks of bytes: whatever breaks or ends a string must be found at every
// place in a block and across two of them.
TEST(IsValidJson, LongStringsAreCheckedAtEveryPlace) {
    const std::string marks[] = {"\"",     "\\",       "\\n",      "\\q",       "\\u00e9", "\\u00g9", "\x01",
                                 "\x1f",   "\x7f",      " ",        "я",         "\xd1",    "\xff",    "\xed\xa0\x80",
                                 "\\\"", "\xf0\x9f\x98\x80"};
    for (const auto& mark : marks) {
        for (std::size_t before = 0; before <= 40; ++before) {
            const std::string text = "[\"" + std::string(before, 'a') + mark + std::string(40 - before, 'b') + "\"]";
            EXPECT_EQ(isValidJson(text), nlohmann::json::accept(text)) << text;
        }
    }
}

// nlohmann's parser is the reference wherever it agrees with JSON.parse: everywhere but surrogate
// escapes, huge numbers and a leading byte-order mark. Damaged journals of many kinds must get
// the same answer from both.
TEST(NestsAtMost, CountsOnlyTheBracketsOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t deepest;  // the depth the text reaches
    } cases[] = {
        {"", 0},
        {"\"текст\"", 0},
        {"[]", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"([[],[],[[]]])", 3},
        {R"(["[[[[", "{{{{"])", 1},
        {R"(["\"[[[", "\\", [] ])", 2},  // an escaped quote stays inside; an escaped backslash ends before the quote
        {R"(]]]][[)", 2},     // not JSON: closing brackets never go below zero
        {"[[[[\"]]]]", 4},  // an unclosed string hides the rest
        {std::string(100000, '[') + std::string(100000, ']'), 100000},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(nestsAtMost(c.text, c.deepest)) << c.text.substr(0, 40);
        if (c.deepest > 0) EXPECT_FALSE(nestsAtMost(c.text, c.deepest - 1)) << c.text.substr(0, 40);
    }
}

TEST(IsValidJson, AgreesWithNlohmannOnDamagedJournals) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::vector<std::string> pieces = {"{",
                                             "}",
                                             "[",
                                             "]",
                                             ",",
                                             ":",
                                             "\"",
                                             "\\",
                                             "\\\"",
                                             "\\n",
                                             "\\u00e9",
                                             "\\u",
                                             "0",
                                             "1",
                                             "-",
                                             ".",
                                             "e",
                                             "E",
                                             "+",
                                             "true",
                                             "false",
                                             "null",
                                             " ",
                                             "\t",
                                             "\n",
                                             "\x01",
                                             "\x7f",
                                             "я",
                                             "\xd1",
                                             "\x80",
                                             "\xf0\x9f\x98\x80",
                                             "ab"};
    const std::regex different(R"(\\u[dD][89a-fA-F]|[eE][+-]?[0-9]{3})");

    int valid = 0, invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        nlohmann::json doc = {{"teacher", {{"name", "Анна"}, {"rate", 1500}}},
                              {"students", nlohmann::json::array()},
                              {"empty", nlohmann::json::object()}};
        for (std::size_t i = 0, n = pick(4); i < n; ++i) {
            doc["students"].push_back({{"id", "s" + std::to_string(pick(1000))},
                                       {"balance", static_cast<double>(pick(2000)) / 100 - 10},
                                       {"note", pick(2) ? "кавычка \" и \\ слеш" : ""},
                                       {"tags", {nullptr, true, false}}});
        }
        std::string text = doc.dump(pick(2) ? -1 : 1);
        for (std::size_t edits = pick(4); edits > 0; --edits) {
            const std::size_t at = pick(text.size() + 1);
            switch (pick(3)) {
                case 0:
                    text.insert(at, pieces[pick(pieces.size())]);
                    break;
                case 1:
                    text.erase(at, 1 + pick(3));
                    break;
                default:
                    text.replace(at, 1, pieces[pick(pieces.size())]);
                    break;
            }
        }
        if (std::regex_search(text, different)) continue;
        const bool expected = nlohmann::json::accept(text);
        ASSERT_EQ(isValidJson(text), expected) << text;
        ++(expected ? valid : invalid);
    }
    // Both answers must have come up often, or the comparison says little.
    EXPECT_GT(valid, 1000);
    EXPECT_GT(invalid, 1000);
}

}  // namespace
}  // namespace uk
