// The secrets against a real desktop keyring: CTest runs this inside a private session bus with
// a fresh GNOME keyring unlocked by a test password (tools/with-keyring.sh), and once more with
// no session bus at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusMetaType>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/store/stash.hpp"
#include "host/shell/qt.keyring.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A secret goes through a Protector backed by the real keyring; the file on disk must not hold it
// in clear, and a Protector with a different key must fail to read it.
TEST(RealKeyring, SecretsGoThroughTheKeyringAndNeverLieInTheClear) {
    TempFolder tmp;
    QtKeyring keyring;
    Protector protector(&keyring);
    const Secrets secrets(tmp / "secrets", protector);

    // A secret never set reads as an empty string, not an error.
    EXPECT_EQ(secrets.Get("sync-key").value(), "");
    std::string big;
    while (big.size() < (4u << 20)) big += "Пароль от CalDAV и ещё немного текста; ";
    ASSERT_FALSE(secrets.Set("sync-key", "c2EagyO6ZUrhjF==")) << "the keyring must take the new key";
    ASSERT_FALSE(secrets.Set("caldav", big));
    EXPECT_EQ(secrets.Get("sync-key").value(), "c2EagyO6ZUrhjF==");
    EXPECT_EQ(secrets.Get("caldav").value(), big);
    // The value contains "CalDAV"; its file must not.
    EXPECT_EQ(test::get(tmp / "secrets" / "caldav.json").find("CalDAV"), std::string::npos);

    // A second start of the program finds the same key in the keyring.
    QtKeyring again;
    Protector later(&again);
    EXPECT_EQ(Secrets(tmp / "secrets", later).Get("sync-key").value(), "c2EagyO6ZUrhjF==");
    // The protector's own key sits in the keyring under Protector::keyName and decodes from base64
    // to 32 bytes.
    auto stored = again.read(Protector::keyName);
    ASSERT_TRUE(stored.ok()) << stored.error().text;
    ASSERT_TRUE(stored.value().has_value());
    EXPECT_EQ(decodeBase64(*stored.value()).value_or("").size(), 32u);
    // A name never written reads as success with no value.
    EXPECT_FALSE(again.read("never-written").value().has_value());

    // Another user's key: the copied file does not open.
    ASSERT_FALSE(keyring.write("other-user", encodeBase64(std::string(32, 'k'))));
    // Sends every read and write to "other-user" whatever name is asked, so the protector gets a
    // different key (32 bytes of 'k') from the one the files were written with.
    struct Renamed : Keyring {
        Keyring& real;
        explicit Renamed(Keyring& k) : real(k) {}
        Result<std::optional<std::string>> read(const std::string&) override { return real.read("other-user"); }
        Status write(const std::string&, const std::string& v) override { return real.write("other-user", v); }
    } other(again);
    Protector otherProtector(&other);
    EXPECT_FALSE(Secrets(tmp / "secrets", otherProtector).Get("caldav").ok());
}

TEST(RealKeyring, ALockedKeyringIsAnErrorNotAMissingSecret) {
    TempFolder tmp;
    {
        QtKeyring keyring;
        Protector protector(&keyring);
        ASSERT_FALSE(Secrets(tmp / "secrets", protector).Set("ydisk", "{\"pass\":\"p\"}"));
    }
    // Locks the login collection through the Secret Service, so the next read would need a
    // password.
    auto lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                               QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    // Nobody is there to type the password: the call gives up instead of waiting for ever.
    QtKeyring keyring(std::chrono::seconds(3));
    Protector protector(&keyring);
    const auto read = Secrets(tmp / "secrets", protector).Get("ydisk");
    ASSERT_FALSE(read.ok()) << "read as: " << read.value();
    // The error names the keyring ("связка ключей") so the user knows where the problem is.
    EXPECT_NE(read.error().text.find("связка ключей"), std::string::npos) << read.error().text;
}

TEST(NoKeyring, WithoutASessionBusSecretsFailWithAClearMessage) {
    TempFolder tmp;
    QtKeyring keyring;
    Protector protector(&keyring);
    const Secrets secrets(tmp / "secrets", protector);
    // Status is set on failure, so ASSERT_TRUE means the write was refused.
    const Status set = secrets.Set("sync-key", "ключ");
    ASSERT_TRUE(set);
    EXPECT_NE(set->text.find("связка ключей"), std::string::npos) << set->text;
    // A refused write leaves no file behind.
    EXPECT_FALSE(fs::exists(tmp / "secrets" / "sync-key.json"));
    // A file put there by hand, 80 bytes encoded, still cannot be read without the keyring.
    test::put(tmp / "secrets" / "sync-key.json", encodeBase64(std::string(80, 's')));
    EXPECT_FALSE(secrets.Get("sync-key").ok());
}

}  // namespace
}  // namespace uk

int main(int argc, char** argv) {
    // Needed for the session bus that QtKeyring talks to.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
