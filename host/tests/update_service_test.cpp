// The updater as the program runs it: the loop checks and downloads by itself when updates are
// automatic, the page's switch starts a download, quitting installs a ready version, and what
// the page reads back has its shape.
#include <gtest/gtest.h>

#include <thread>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/bridge/native_update.hpp"
#include "host/tests/release_keys.hpp"
#include "host/tests/update_site.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The new version is a stand-in program that writes down how it was started.
        program_ = test::get(UK_RECORD_ARGS);
        ::setenv("RECORD_ARGS_TO", (dir_ / "installer-args").c_str(), 1);
        site_.put("/program", program_);
        // The sha256 of program_ ties the description to these exact bytes, and 1.61 is newer than
        // the 1.60 in config(), so a check finds it on offer.
        site_.put("/manifest.json", keys_.signedBody({{"version", "1.61"},
                                                      {"url", site_.url("/program")},
                                                      {"sha256", hashOf(program_)},
                                                      {"expires", "2099-01-01T00:00:00Z"},
                                                      {"notes", "Новое"}}));
    }

    UpdaterConfig config() const {
        // The fields go in order: description URL, running version, release public key, download
        // folder, and the site's authority as extra trust. Without that trust, TLS to the test
        // site would fail.
        UpdaterConfig c{site_.url("/manifest.json"), "1.60", keys_.pub, dir_ / "updates", site_.authority()};
        return c;
    }

    // Polls every 10 ms for at most 30 seconds and returns false on timeout, so the ASSERTs fail
    // instead of hanging on a loop that never gets there.
    static bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    test::UpdateSite site_;
    test::ReleaseKeys keys_;
    test::TempFolder dir_;
    Logger log_{dir_ / "logs"};
    std::string program_;
};

TEST_F(UpdateServiceTest, TheLoopDownloadsByItselfOnlyWhenUpdatesAreAutomatic) {
    UpdateService manual(config(), log_, {std::chrono::milliseconds(0), std::chrono::hours(3)});
    manual.setAutoUpdate(false);
    manual.start();
    ASSERT_TRUE(waitFor([&] { return manual.updater().info().available; }));
    // With automatic updates off, the loop only checks: the version shows as available, but
    // nothing is downloaded.
    EXPECT_EQ(manual.updater().info().state, "idle") << "found, not downloaded";
    manual.setAutoUpdate(true);  // switched on with a version on offer
    // The download has to follow the switch itself within waitFor's 30 seconds.
    ASSERT_TRUE(waitFor([&] { return manual.updater().info().state == "ready"; }));

    UpdateService automatic(config(), log_, {std::chrono::milliseconds(0), std::chrono::hours(3)});
    // No setAutoUpdate call here, so reaching "ready" shows that a new service downloads by
    // itself.
    automatic.start();
    EXPECT_TRUE(waitFor([&] { return automatic.updater().info().state == "ready"; }));
}

TEST_F(UpdateServiceTest, QuittingInstallsAReadyVersionOnlyWithAutomaticUpdates) {
    UpdateService service(config(), log_);
    // check() gives an empty result on success and an error otherwise, so ASSERT_FALSE means the
    // check went through.
    ASSERT_FALSE(service.updater().check());
    service.updater().download();
    ASSERT_EQ(service.updater().info().state, "ready");
    // The installation folder here is what the recorded arguments must name.
    const UpdateServices services{service, log_, dir_ / "opt" / "urokodel", [] { return false; }, [] {}};

    service.setAutoUpdate(false);
    updateOnExit(services);
    // A ready version with automatic updates off is left alone on exit.
    EXPECT_FALSE(service.started);

    service.setAutoUpdate(true);
    updateOnExit(services);
    EXPECT_TRUE(service.started);
    // The installer runs as its own process; waiting for the line end avoids reading a
    // half-written file.
    ASSERT_TRUE(waitFor([&] { return test::get(dir_ / "installer-args").find('\n') != std::string::npos; }));
    EXPECT_EQ(test::get(dir_ / "installer-args"), "--apply-update " + (dir_ / "opt" / "urokodel").string() + " --quit\n");
    EXPECT_NE(test::get(log_.file()).find("Установка обновления 1.61 (quit)"), std::string::npos);
}

TEST(UpdateInfoJson, LeavesOutWhatIsEmptyAndWritesTheTimeOfTheCheck) {
    UpdateInfo info;
    info.enabled = true;
    // With nothing found yet, only these four keys appear; version, notes, error and checked are
    // left out.
    EXPECT_EQ(updateInfoJson(info), json({{"enabled", true}, {"available", false}, {"state", "idle"}, {"progress", 0}}));
    info.available = true;
    info.version = "1.61";
    info.state = "error";
    info.error = "сайт ответил 404 при скачивании";
    std::tm local{};
    // tm_mon counts from 0, so 2 is March, giving "05.03.2025". tm_isdst -1 lets mktime decide
    // daylight saving, so the local time reads back unchanged.
    local.tm_year = 2025 - 1900, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 18, local.tm_min = 7;
    local.tm_isdst = -1;
    info.checked = std::mktime(&local);
    const auto out = updateInfoJson(info);
    EXPECT_EQ(out["checked"], "05.03.2025 18:07");
    EXPECT_EQ(out["error"], "сайт ответил 404 при скачивании");
    // notes stayed empty, so the key is missing rather than empty.
    EXPECT_FALSE(out.contains("notes"));
}

}  // namespace
}  // namespace uk
