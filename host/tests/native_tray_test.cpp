/*
 * Tests the tray functions that bindTrayNatives adds to the bridge. Notifications go through
 * notifyText, so titles are cut and bodies escaped. "nativeShow" and "nativeSetCloseToTray" reach
 * the tray, and autostart is read and set through an entry file. The place of that entry may
 * itself be a failure, which turns autostart off. Each test calls bind first with its own place,
 * then makes calls through call, which gives every request a new id.
 */
#include "host/core/bridge/native_tray.hpp"

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;

struct FakeTray : Tray {
    std::vector<NotifyText> shown;
    int showCalls = 0;
    std::vector<bool> closeToTray;
    // Applies only to notify; showMain and setCloseToTray return nothing.
    Status answer;  // what notify returns

    Status notify(const NotifyText& message) override { return shown.push_back(message), answer; }
    void showMain() override { ++showCalls; }
    void setCloseToTray(bool on) override { closeToTray.push_back(on); }
};

struct NativeTrayTest : ::testing::Test {
    TempFolder tmp;
    fs::path self = tmp / "urokodel";
    Logger log{tmp / "logs"};
    FakeTray tray;
    Dispatcher bridge{&log};
    // Increased on each call, so no two requests in a test share an id.
    std::int64_t nextId = 1;

    // A failed ASSERT here ends only bind, not the calling test. Binding is expected to return a
    // false value.
    void bind(Result<AutostartPlace> place) { ASSERT_FALSE(bindTrayNatives(bridge, TrayServices{tray, place})); }
    Reply call(const std::string& name, json params = json::array()) {
        auto reply = test::callNow(bridge, name, params, nextId++);
        EXPECT_TRUE(reply.has_value()) << name;
        return reply.value_or(Reply{});
    }
};

TEST_F(NativeTrayTest, NotifyPassesTheCutTextsAndExplainsAFailure) {
    bind(AutostartPlace{tmp / "a.desktop", self, self});
    // The 100-letter title is cut to 63 letters, and the body's angle brackets are escaped.
    Reply sent = call("nativeNotify", {std::string(100, 'T'), "Урок в 16:00: <Маша>"});
    EXPECT_TRUE(sent.ok);
    // A successful notify answers with null.
    EXPECT_TRUE(sent.value.is_null());
    ASSERT_EQ(tray.shown.size(), 1u);
    EXPECT_EQ(tray.shown[0].title, std::string(63, 'T'));
    EXPECT_EQ(tray.shown[0].body, "Урок в 16:00: &lt;Маша&gt;");

    tray.answer = fail("в системе нет службы уведомлений");
    Reply refused = call("nativeNotify", {"a", "b"});
    EXPECT_FALSE(refused.ok);
    // The tray's reason is prefixed with a fixed phrase.
    EXPECT_EQ(refused.value, "Не удалось показать уведомление: в системе нет службы уведомлений");

    // With one argument the call is refused before the tray, so `shown` stays at 2: the first call
    // and the refused one.
    EXPECT_FALSE(call("nativeNotify", {"only a title"}).ok);
    EXPECT_EQ(tray.shown.size(), 2u) << "a call with the wrong arguments reaches nothing";
}

TEST_F(NativeTrayTest, ShowAndCloseToTrayReachTheTray) {
    bind(AutostartPlace{tmp / "a.desktop", self, self});
    EXPECT_TRUE(call("nativeShow").ok);
    EXPECT_TRUE(call("nativeSetCloseToTray", {false}).ok);
    EXPECT_TRUE(call("nativeSetCloseToTray", {true}).ok);
    // The string "false" is not converted to a bool; the call is refused and the tray sees
    // nothing.
    EXPECT_FALSE(call("nativeSetCloseToTray", {"false"}).ok);
    EXPECT_EQ(tray.showCalls, 1);
    EXPECT_EQ(tray.closeToTray, (std::vector<bool>{false, true}));
}

TEST_F(NativeTrayTest, AutostartIsReadAndSetThroughTheEntry) {
    // The autostart folder does not exist yet, so turning autostart on must create it.
    const fs::path entry = tmp / "autostart" / "urokodel.desktop";
    bind(AutostartPlace{entry, self, self});
    EXPECT_EQ(call("nativeGetAutostart").value, false);
    Reply on = call("nativeSetAutostart", {true});
    EXPECT_TRUE(on.ok) << on.value;
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_EQ(call("nativeGetAutostart").value, true);
    EXPECT_TRUE(call("nativeSetAutostart", {false}).ok);
    EXPECT_EQ(call("nativeGetAutostart").value, false);
    // Turning autostart off a second time, with no entry present, still succeeds.
    EXPECT_TRUE(call("nativeSetAutostart", {false}).ok);
}

TEST_F(NativeTrayTest, WithoutAPlaceAutostartIsOffAndCannotBeTurnedOn) {
    // When the place is a failure, get reports off and set passes that failure text back
    // unchanged.
    bind(fail("автозапуск недоступен: не найдена домашняя папка пользователя"));
    EXPECT_EQ(call("nativeGetAutostart").value, false);
    Reply on = call("nativeSetAutostart", {true});
    EXPECT_FALSE(on.ok);
    EXPECT_EQ(on.value, "автозапуск недоступен: не найдена домашняя папка пользователя");
}

}  // namespace
}  // namespace uk
