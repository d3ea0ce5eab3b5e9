// What reaches the desktop's opener for a link that passed the check. QDesktopServices hands a
// link to a handler registered for its scheme instead of the desktop, so the test sees exactly the
// address the desktop would get (QUrl::toEncoded, as the opener is given it).
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include "host/core/bridge/link_check.hpp"
#include "host/shell/qt.launcher.hpp"

namespace uk {
namespace {

class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

struct QtLauncherTest : ::testing::Test {
    Opener opener;
    QtLauncher launcher;
    QtLauncherTest() {
        for (const char* scheme : {"https", "http", "mailto", "tg", "zoommtg"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
    }
    ~QtLauncherTest() override {
        for (const char* scheme : {"https", "http", "mailto", "tg", "zoommtg"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
};

// Characters a strict parse refuses but the link check lets through, percent-encoded for the
// opener; what is already encoded stays as it is.
TEST_F(QtLauncherTest, EveryCheckedLinkOpensAsTheSameAddress) {
    struct Case {
        std::string link, opened;
    } cases[] = {
        {"https://example.com/a|b", "https://example.com/a%7Cb"},
        {"https://example.com/{id}", "https://example.com/%7Bid%7D"},
        {"https://example.com/2^10", "https://example.com/2%5E10"},
        {"https://example.com/скидка 100%", "https://example.com/%D1%81%D0%BA%D0%B8%D0%B4%D0%BA%D0%B0%20100%25"},
        {"https://example.com/?q=50%off&x=1", "https://example.com/?q=50%25off&x=1"},
        {"https://example.com/a%20b?c=%D0%B0", "https://example.com/a%20b?c=%D0%B0"},
        {"https://example.com/a`b<c>d", "https://example.com/a%60b%3Cc%3Ed"},
        {"https://example.com/list[1]", "https://example.com/list[1]"},  // browsers take brackets as they are
        {"https://пример.рф/путь", "https://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C"},
        {"HTTPS://Example.COM/Path#part", "https://example.com/Path#part"},
        {"mailto:ivan@example.com?subject=Урок {1}", "mailto:ivan@example.com?subject=%D0%A3%D1%80%D0%BE%D0%BA%20%7B1%7D"},
        {"tg:resolve?domain=tutor", "tg:resolve?domain=tutor"},
        {"zoommtg:join?confno=1&pwd=a|b", "zoommtg:join?confno=1&pwd=a%7Cb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        opener.opened.clear();
        const auto checked = cleanURL(c.link);
        ASSERT_TRUE(checked) << checked.error().text;
        if (const Status refused = launcher.openUrl(checked.value())) ADD_FAILURE() << refused->text;
        ASSERT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(opener.opened[0].toEncoded().toStdString(), c.opened);
    }
}

}  // namespace
}  // namespace uk

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "qt_launcher_test.moc"
