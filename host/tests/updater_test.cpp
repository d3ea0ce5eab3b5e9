// The updater against a real update site (nginx over TLS on loopback): checks, the pilot channel,
// downloads verified by their checksum, and versions withdrawn or overtaken while they download.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/update/updater.hpp"
#include "host/tests/release_keys.hpp"
#include "host/tests/update_site.hpp"

namespace uk {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A "program" for this computer: this test's own ELF header, then the text.
std::string forThisMachine(const std::string& text) {
    // The first 64 bytes of the running test's own executable are the ELF header for this machine
    // (the ELF64 header is 64 bytes), which the updater demands of a download.
    return test::get("/proc/self/exe").substr(0, 64) + text;
}

// One site serves the whole suite, started once and deleted at teardown, while keys and folder are
// new per test. Each test therefore republishes whatever files it relies on.
class UpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new test::UpdateSite; }
    static void TearDownTestSuite() { delete site_; }

    // Publishes `bytes` as version `version` at `path` and its description at `manifest`.
    void publish(const std::string& version, const std::string& text, const std::string& path = "/program",
                 const std::string& manifest = "/manifest.json", const json& after = json::object()) {
        // `after` is passed to signedBody as a separate argument; the failing-checks test uses it
        // to change url and expects the signature check to fail.
        const auto bytes = forThisMachine(text);
        site_->put(path, bytes);
        site_->put(manifest, keys_.signedBody({{"version", version},
                                               {"url", site_->url(path)},
                                               {"sha256", hashOf(bytes)},
                                               {"expires", "2099-01-01T00:00:00Z"},
                                               {"notes", "Что нового в " + version},
                                               {"date", "2026-12-20"}},
                                              after));
    }

    // With trusted false, extraTrust stays empty and the site's throw-away authority is not
    // trusted.
    UpdaterConfig config(bool trusted = true) const {
        UpdaterConfig c;
        c.url = site_->url("/manifest.json");
        c.current = "1.60";
        c.releaseKey = keys_.pub;
        c.dir = dir_ / "updates";
        if (trusted) c.extraTrust = site_->authority();
        return c;
    }

    // Lists the download folder, so tests can show that failed or dropped downloads leave no file
    // behind.
    std::vector<std::string> leftovers() const { return test::namesIn(dir_ / "updates"); }

    static test::UpdateSite* site_;
    test::ReleaseKeys keys_;
    test::TempFolder dir_;
};

// A non-inline static data member needs this one definition outside the class.
test::UpdateSite* UpdaterTest::site_ = nullptr;

TEST_F(UpdaterTest, ANewerSignedVersionIsFoundDownloadedAndVerified) {
    const std::string program = "новая программа " + std::string(300000, 'x');
    publish("1.61", program);
    Updater updater(config());
    ASSERT_FALSE(updater.check());
    auto info = updater.info();
    EXPECT_TRUE(info.enabled && info.available);
    EXPECT_EQ(info.version, "1.61");
    EXPECT_EQ(info.notes, "Что нового в 1.61");
    EXPECT_EQ(info.state, "idle");
    EXPECT_TRUE(info.checked.has_value());
    // Before any download, readyFile() gives an error rather than a path.
    EXPECT_EQ(updater.readyFile().error().text, "обновление ещё не скачано");

    updater.download();
    info = updater.info();
    EXPECT_EQ(info.state, "ready") << info.error;
    EXPECT_EQ(info.progress, 100);
    const auto file = updater.readyFile();
    ASSERT_TRUE(file.ok()) << file.error().text;
    // The file is named after the product and the version.
    EXPECT_EQ(file.value(), dir_ / "updates" / "Урокодел 1.61");
    EXPECT_EQ(test::get(file.value()), forThisMachine(program));
    EXPECT_EQ(test::modeOf(file.value()), 0755u);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"Урокодел 1.61"});

    // The same version found again keeps the download; a file changed on disk is never started.
    ASSERT_FALSE(updater.check());
    EXPECT_EQ(updater.info().state, "ready");
    // One appended byte changes the checksum. readyFile() checks the file again on each call, not
    // only after the download.
    test::put(file.value(), forThisMachine(program) + "!");
    EXPECT_EQ(updater.readyFile().error().text, "скачанный файл повреждён или подменён — обновление отменено");
}

TEST_F(UpdaterTest, NothingNewerMeansNothingOnOffer) {
    // Equal and older versions, including ones with a third part, are not offered, and download()
    // then does nothing.
    for (const char* version : {"1.60", "1.6.0", "1.59.9"}) {
        publish(version, "старая");
        Updater updater(config());
        ASSERT_FALSE(updater.check()) << version;
        EXPECT_FALSE(updater.info().available) << version;
        updater.download();
        EXPECT_EQ(updater.info().state, "idle") << "nothing to download";
    }
}

TEST_F(UpdaterTest, ChecksFailWithTheirSentences) {
    publish("1.61", "программа");
    // rfind(…, 0) == 0 tests for a prefix; the rest of the text depends on the TLS error.
    EXPECT_EQ(Updater(config(false)).check()->text.rfind("нет связи с сайтом обновлений: ", 0), 0u)
        << "a site whose certificate nobody vouches for is not talked to";
    auto missing = config();
    missing.url = site_->url("/none.json");
    EXPECT_EQ(Updater(missing).check()->text, "сайт обновлений ответил 404");
    auto plain = config();
    plain.url = "http://127.0.0.1:1/manifest.json";
    // Plain http is refused for its scheme alone; the sentence shows no connection was attempted.
    EXPECT_EQ(Updater(plain).check()->text, "адрес обновлений должен начинаться с https://");
    publish("1.61", "программа", "/program", "/manifest.json", {{"url", site_->url("/other")}});
    EXPECT_EQ(Updater(config()).check()->text, "подпись обновления не прошла проверку");
    auto off = config();
    off.url.clear();
    // An empty URL switches the updater off: check() succeeds and info() reports enabled false.
    Updater disabled(off);
    EXPECT_FALSE(disabled.check());
    EXPECT_FALSE(disabled.info().enabled);
}

TEST_F(UpdaterTest, ThePilotChannelIsTakenOnlyWhenOnAndNewer) {
    publish("1.61", "обычная");
    const struct {
        const char* pilotVersion;
        bool pilotOn;
        const char* offered;
    } cases[] = {{"1.62", true, "1.62"}, {"1.62", false, "1.61"}, {"1.61", true, "1.61"}, {"1.60.5", true, "1.61"}};
    for (const auto& c : cases) {
        // Published under a second description name beside the main one; removing that file below
        // shows the updater looks there.
        publish(c.pilotVersion, std::string("пилот ") + c.pilotVersion, "/pilot-program", "/manifest-pilot.json");
        Updater updater(config());
        updater.setPilot(c.pilotOn);
        ASSERT_FALSE(updater.check());
        EXPECT_EQ(updater.info().version, c.offered) << c.pilotVersion << " pilot " << c.pilotOn;
    }
    fs::remove(site_->www() / "manifest-pilot.json");
    Updater updater(config());
    updater.setPilot(true);
    // Without a pilot description, the check still succeeds and falls back to the main version.
    EXPECT_FALSE(updater.check()) << "a missing pilot description is no failure";
    EXPECT_EQ(updater.info().version, "1.61");
}

TEST_F(UpdaterTest, ABadDownloadLeavesAnErrorAndNoFile) {
    const struct {
        const char* what;
        std::function<void()> publishIt;
        std::string error;
    } cases[] = {
        {"checksum of another file",
         [&] {
             publish("1.61", "настоящая");
             site_->put("/program", "подменённая");
         },
         "скачанный файл повреждён или подменён — обновление отменено"},
        {"gone from the site",
         [&] {
             publish("1.61", "настоящая");
             fs::remove(site_->www() / "program");
         },
         "сайт ответил 404 при скачивании"},
        {"not a program",
         [&] {
             publish("1.61", "x");
             const std::string script = "#!/bin/sh\necho hi\n";
             site_->put("/program", script);
             site_->put("/manifest.json", keys_.signedBody({{"version", "1.61"}, {"url", site_->url("/program")},
                                                            {"sha256", hashOf(script)}, {"expires", "2099-01-01T00:00:00Z"}}));
         },
         "скачанный файл — не программа для этого компьютера"},
        {"a program for another machine",
         [&] {
             auto other = forThisMachine("x");
             // Byte 18 is the low byte of e_machine in the ELF header; the xor with 0x7f changes
             // the machine, leaving a valid header for a different computer.
             other[18] = static_cast<char>(other[18] ^ 0x7f);  // e_machine
             site_->put("/program", other);
             site_->put("/manifest.json", keys_.signedBody({{"version", "1.61"}, {"url", site_->url("/program")},
                                                            {"sha256", hashOf(other)}, {"expires", "2099-01-01T00:00:00Z"}}));
         },
         "скачанный файл — не программа для этого компьютера"},
        {"past 300 MiB",
         [&] {
             publish("1.61", "x");
             // Sparse: the test writes 301 MiB without filling the disk.
             fs::resize_file(site_->www() / "program", (300ull << 20) + (1ull << 20));
         },
         "файл обновления слишком большой"},
    };
    // Every case must end in the error state, with an empty download folder and no ready file.
    for (const auto& c : cases) {
        c.publishIt();
        Updater updater(config());
        ASSERT_FALSE(updater.check()) << c.what;
        updater.download();
        const auto info = updater.info();
        EXPECT_EQ(info.state, "error") << c.what;
        EXPECT_EQ(info.error, c.error) << c.what;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << c.what;
        EXPECT_FALSE(updater.readyFile().ok());
    }
}

TEST_F(UpdaterTest, AWithdrawnOrOvertakenVersionIsNeverReady) {
    publish("1.61", "программа 1.61");
    Updater updater(config());
    ASSERT_FALSE(updater.check());
    updater.download();
    ASSERT_EQ(updater.info().state, "ready");

    // Publishing the running version 1.60 takes 1.61 back: the next check deletes the finished
    // download.
    publish("1.60", "снова 1.60");  // taken back
    ASSERT_FALSE(updater.check());
    EXPECT_FALSE(updater.info().available);
    EXPECT_EQ(updater.readyFile().error().text, "обновление ещё не скачано");
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the withdrawn download is deleted";

    // A slow download of 1.62 is overtaken by 1.63 while under way.
    const std::string slow(256 << 10, 's');
    publish("1.62", slow, "/slow/program");
    ASSERT_FALSE(updater.check());
    std::thread downloading([&] { updater.download(); });
    while (updater.info().progress == 0 && updater.info().state == "downloading") std::this_thread::yield();
    publish("1.63", "программа 1.63");
    ASSERT_FALSE(updater.check());
    downloading.join();
    const auto info = updater.info();
    EXPECT_EQ(info.version, "1.63");
    // The 1.62 download finishes after 1.63 was found, is thrown away, and leaves 1.63 still to
    // fetch.
    EXPECT_EQ(info.state, "idle") << "the finished 1.62 is not ready for 1.63";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    updater.download();
    EXPECT_EQ(updater.info().state, "ready");
    EXPECT_EQ(test::get(updater.readyFile().value()), forThisMachine("программа 1.63"));
}

}  // namespace
}  // namespace uk
