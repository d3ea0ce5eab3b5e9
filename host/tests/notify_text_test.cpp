/*
 * Tests notifyText and cutLetters. The title is cut to 63 letters and the body to 255, and only
 * the body is then escaped for markup. Letters are counted as UTF-8 code points, so a multi-byte
 * sequence is never split. A byte that does not start a valid sequence counts as one letter.
 */
#include "host/core/desktop/notify_text.hpp"

#include <gtest/gtest.h>

#include "common/utf8.hpp"

namespace uk {
namespace {

// Repeats `piece` n times; n of zero gives an empty string.
std::string times(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Counts letters and fails on a sequence that is not whole.
std::size_t letters(std::string_view text) {
    std::size_t pos = 0, n = 0;
    while (pos < text.size()) {
        // nextCodePoint moves `pos` past one code point. On failure this adds a non-fatal failure
        // and returns the count so far.
        if (!nextCodePoint(text, pos)) {
            ADD_FAILURE() << "broken UTF-8 at byte " << pos;
            return n;
        }
        ++n;
    }
    return n;
}

TEST(NotifyText, TitleAndTextAreCutByLettersNeverInsideOne) {
    struct Case {
        const char* what;
        std::string piece;  // one letter, repeated 100 or 300 times
    } cases[] = {
        {"latin", "a"},
        {"cyrillic, 2 bytes", "ж"},
        {"euro sign, 3 bytes", "€"},
        {"emoji, 4 bytes", "🙂"},
    };
    for (const auto& c : cases) {
        // Both inputs exceed the limits, so the cut falls at 63 and 255 letters whatever the byte
        // width. For the 4-byte emoji the title is 252 bytes.
        const NotifyText cut = notifyText(times(c.piece, 100), times(c.piece, 300));
        EXPECT_EQ(cut.title, times(c.piece, 63)) << c.what;
        EXPECT_EQ(cut.body, times(c.piece, 255)) << c.what;
    }
}

TEST(NotifyText, MixedWidthsKeepTheFirstLettersWhole) {
    // The letters are 2, 2, 2, 2, 1, 4, 1, 1 and 3 bytes wide. 63 letters is exactly 7 pieces, so
    // a whole title must be a prefix of the input.
    const std::string title = times("Маша 🙂 a€", 20);  // 9 letters of 1 to 4 bytes, 180 letters
    const NotifyText cut = notifyText(title, "");
    EXPECT_EQ(letters(cut.title), 63u);
    // rfind at position 0 returns 0 only when cut.title is a prefix of title.
    EXPECT_EQ(title.rfind(cut.title, 0), 0u);
}

TEST(NotifyText, ShortTextsStayAsTheyAre) {
    const NotifyText cut = notifyText("Так выглядит напоминание", "Урок в 16:00: Маша Иванова. Английский.");
    EXPECT_EQ(cut.title, "Так выглядит напоминание");
    EXPECT_EQ(cut.body, "Урок в 16:00: Маша Иванова. Английский.");
}

TEST(NotifyText, TheBodyIsEscapedForMarkupTheTitleIsNot) {
    const NotifyText n = notifyText("Tom & <Jerry>", R"(<b>Петя & "Вася"</b> 'ок' &amp;)");
    EXPECT_EQ(n.title, "Tom & <Jerry>");
    EXPECT_EQ(n.body, "&lt;b&gt;Петя &amp; &quot;Вася&quot;&lt;/b&gt; &#39;ок&#39; &amp;amp;");
}

// Escaping after the cut: 300 ampersands give 255 whole entities, not a cut one.
TEST(NotifyText, TheCutComesBeforeTheEscapes) {
    EXPECT_EQ(notifyText("", times("&", 300)).body, times("&amp;", 255));
    // 254 letters plus "<<" make 256. The cut keeps one "<", which is then escaped.
    EXPECT_EQ(notifyText("", times("я", 254) + "<<").body, times("я", 254) + "&lt;");
}

TEST(NotifyText, ABrokenByteCountsAsOneLetter) {
    const std::string broken = "\xff" + times("ж", 70);
    // \xff counts as one letter, so three letters are \xff followed by two ж.
    EXPECT_EQ(cutLetters(broken, 3), "\xff" "жж");
    // A lone lead byte is kept as one letter and not dropped.
    EXPECT_EQ(cutLetters("\xd0", 5), "\xd0");  // a lead byte with nothing after it
}

}  // namespace
}  // namespace uk
