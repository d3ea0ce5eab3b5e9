/*
 * Tests the link filter used before anything reaches a launcher. cleanURL trims whitespace at both
 * ends, Unicode spaces included. It accepts only five schemes, in any letter case, and each needs
 * something after the colon. It replaces inner blanks with %20 and limits the trimmed result by
 * bytes. Every other input gets the same refusal text. encodeLonePercents keeps a percent sign
 * followed by two hex digits and turns any other percent sign into %25.
 */
#include "host/core/bridge/link_check.hpp"

#include <gtest/gtest.h>

namespace uk {
namespace {

TEST(CleanURL, AcceptsTheFiveSchemesInAnyCaseAndEncodesBlanks) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"https://example.com/", "https://example.com/"},
        {"http://example.com", "http://example.com"},
        {"mailto:ivan@example.com", "mailto:ivan@example.com"},
        {"tg:resolve?domain=tutor", "tg:resolve?domain=tutor"},
        {"zoommtg:join?confno=1", "zoommtg:join?confno=1"},
        {"HTTPS://Example.COM/Path", "HTTPS://Example.COM/Path"},
        {"MailTo:x", "MailTo:x"},
        {"  https://example.com/a b  ", "https://example.com/a%20b"},
        {"\thttps://example.com/\n", "https://example.com/"},
        {"https://a b  c", "https://a%20b%20%20c"},
        {"https://пример.рф/путь?ученик=Щукин", "https://пример.рф/путь?ученик=Щукин"},
        {"\u00a0https://example.com\u3000", "https://example.com"},
        {"https://x", "https://x"},
    };
    // ASSERT_TRUE ends the test at the first refusal, so the refusal text is printed and value()
    // is never read from a failed result.
    for (const auto& c : cases) {
        const auto r = cleanURL(c.in);
        ASSERT_TRUE(r.ok()) << c.in << ": " << r.error().text;
        EXPECT_EQ(r.value(), c.out) << c.in;
    }
}

TEST(CleanURL, RefusesEverythingElse) {
    const std::string cases[] = {
        "",
        "   ",
        "mailto:",
        "https://",
        "tg:",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com",
        "example.com",
        "https://example.com/\"onclick",
        "https://example.com\\..\\",
        "https://example.com/\nline",
        "https://example.com/a\rb",
        "https://example.com/\x7f",
        "https://example.com/\u0085x",  // a C1 control code (two bytes in UTF-8) inside
        "https://example.com/\u009f",
        "https://example.com/\xd0",  // a letter cut in half
        " https:// ",
        "https//example.com",
        "xhttps://example.com",
    };
    // Each refusal must carry the same message. The cause does not matter: a foreign scheme, an
    // empty remainder, a quote, a backslash, a control byte (C1 controls included) or a cut UTF-8
    // sequence.
    for (const auto& in : cases) {
        const auto r = cleanURL(in);
        EXPECT_FALSE(r.ok()) << in;
        if (!r.ok()) {
            EXPECT_EQ(r.error().text, "такую ссылку открыть нельзя");
        }
    }
}

TEST(CleanURL, LengthLimitIsFourThousandNinetySixBytesAfterTrimming) {
    const std::string base = "https://example.com/";
    // The 20-byte prefix plus 4076 letters gives exactly 4096 bytes, so one more byte goes over
    // the limit. The padded copy shows that spaces are trimmed before the length is measured.
    const std::string exact = base + std::string(4096 - base.size(), 'a');
    EXPECT_TRUE(cleanURL(exact).ok());
    EXPECT_TRUE(cleanURL("   " + exact + "   ").ok());
    EXPECT_FALSE(cleanURL(exact + "a").ok());
    // Cyrillic counts in bytes: 2048 letters of two bytes fill the limit.
    const std::string cyr = "https://";
    std::string letters;
    while (cyr.size() + letters.size() + 2 <= 4096) letters += "ж";
    EXPECT_TRUE(cleanURL(cyr + letters).ok());
    EXPECT_FALSE(cleanURL(cyr + letters + "ж").ok());
}

TEST(EncodeLonePercents, LeavesEscapesAndEncodesTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"https://example.com/a%20b", "https://example.com/a%20b"},
        {"https://example.com/100%", "https://example.com/100%25"},
        {"https://example.com/100%2", "https://example.com/100%252"},
        {"https://example.com/?q=50%off&r=%D0%B0", "https://example.com/?q=50%25off&r=%D0%B0"},
        {"https://example.com/%zz%%41", "https://example.com/%25zz%25%41"},
        {"https://пример.рф/%", "https://пример.рф/%25"},
    };
    // The "%%41" case shows each percent sign is judged on its own. The first one is followed by
    // "%4", which is not two hex digits, so it is encoded. "%41" is a valid escape and stays.
    for (const auto& c : cases) EXPECT_EQ(encodeLonePercents(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace uk
