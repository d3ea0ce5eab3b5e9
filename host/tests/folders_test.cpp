/*
 * Tests for findFolders, which works out the app's data and documents folders from an Environment
 * of variables following the XDG conventions, and for setupFolders, which also creates them. Both
 * return a result holding data and docs paths or an error with a text; a user-dirs.dirs file in
 * the config folder can move the documents folder.
 */
#include "host/core/app/folders.hpp"

#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The data folder is the app's subfolder of an absolute XDG_DATA_HOME, else of HOME/.local/share;
// docs is "Урокодел" inside the documents folder. In user-dirs.dirs "$HOME" is expanded, the last
// XDG_DOCUMENTS_DIR line counts, \" stands for a quote, and an empty or relative entry falls back
// to HOME/Documents.
TEST(Folders, FollowTheDesktopConventions) {
    TempFolder tmp;
    const fs::path home = tmp / "home";
    const std::string h = home.string();
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::string userDirs;  // content of user-dirs.dirs under the config folder, "" for none
        fs::path data, docs;
    } cases[] = {
        {"defaults", {{"HOME", h}}, "", home / ".local/share/Urokodel", home / "Documents/Урокодел"},
        {"XDG_DATA_HOME", {{"HOME", h}, {"XDG_DATA_HOME", "/srv/data"}}, "", "/srv/data/Urokodel",
         home / "Documents/Урокодел"},
        {"empty XDG_DATA_HOME counts as unset", {{"HOME", h}, {"XDG_DATA_HOME", ""}}, "",
         home / ".local/share/Urokodel", home / "Documents/Урокодел"},
        {"relative XDG_DATA_HOME is ignored", {{"HOME", h}, {"XDG_DATA_HOME", "rel/data"}}, "",
         home / ".local/share/Urokodel", home / "Documents/Урокодел"},
        {"documents named under HOME", {{"HOME", h}},
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
         home / ".local/share/Urokodel", home / "Документы/Урокодел"},
        {"documents named by absolute path", {{"HOME", h}}, "XDG_DOCUMENTS_DIR=\"/mnt/docs\"\n",
         home / ".local/share/Urokodel", "/mnt/docs/Урокодел"},
        {"a later line wins", {{"HOME", h}}, "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n",
         home / ".local/share/Urokodel", home / "B/Урокодел"},
        {"escaped quote", {{"HOME", h}}, "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n",
         home / ".local/share/Urokodel", home / "My \"Docs\"/Урокодел"},
        {"no documents entry falls back", {{"HOME", h}}, "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
         home / ".local/share/Urokodel", home / "Documents/Урокодел"},
        {"empty documents entry falls back", {{"HOME", h}}, "XDG_DOCUMENTS_DIR=\"\"\n",
         home / ".local/share/Urokodel", home / "Documents/Урокодел"},
        {"relative documents entry falls back", {{"HOME", h}}, "XDG_DOCUMENTS_DIR=\"docs\"\n",
         home / ".local/share/Urokodel", home / "Documents/Урокодел"},
    };
    for (const auto& c : cases) {
        // Removing the config folder before each case keeps the previous case's user-dirs.dirs
        // from leaking in.
        fs::remove_all(home / ".config");
        // The file is written only for a non-empty text, so "" tests the file's absence.
        if (*c.userDirs.c_str()) test::put(home / ".config/user-dirs.dirs", c.userDirs);
        const auto folders = findFolders(Environment{c.env});
        ASSERT_TRUE(folders.ok()) << c.what;
        EXPECT_EQ(folders.value().data, c.data) << c.what;
        EXPECT_EQ(folders.value().docs, c.docs) << c.what;
    }
}

// With XDG_CONFIG_HOME set, user-dirs.dirs is read from there and the one under HOME/.config is
// ignored; $HOME still means HOME.
TEST(Folders, UserDirsAreReadFromXdgConfigHome) {
    TempFolder tmp;
    test::put(tmp / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    test::put(tmp / "home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\n");
    const auto folders =
        findFolders(Environment{{{"HOME", (tmp / "home").string()}, {"XDG_CONFIG_HOME", (tmp / "cfg").string()}}});
    ASSERT_TRUE(folders.ok());
    EXPECT_EQ(folders.value().docs, tmp / "home/Docs/Урокодел");
}

// No HOME, an empty one and a relative one all fail with an error that names HOME.
TEST(Folders, WithoutHomeThereIsAClearError) {
    for (const auto& env : {Environment{}, Environment{{{"HOME", ""}}}, Environment{{{"HOME", "relative"}}}}) {
        const auto folders = findFolders(env);
        ASSERT_FALSE(folders.ok());
        EXPECT_NE(folders.error().text.find("HOME"), std::string::npos);
    }
}

// With the usual umask 022 the two app folders are made 0700, while the parents created on the way
// get 0755.
TEST(Folders, BothAreCreatedPrivateWithTheirParents) {
    TempFolder tmp;
    test::Umask usual(022);
    const auto folders = setupFolders(Environment{{{"HOME", (tmp / "home").string()}}});
    ASSERT_TRUE(folders.ok()) << folders.error().text;
    EXPECT_EQ(test::modeOf(folders.value().data), 0700u);
    EXPECT_EQ(test::modeOf(folders.value().docs), 0700u);
    EXPECT_EQ(test::modeOf(tmp / "home/.local/share"), 0755u);
    EXPECT_EQ(test::modeOf(tmp / "home/Documents"), 0755u);
}

// An existing data folder keeps its mode 0750 and its journal file; journal() points inside the
// data folder.
TEST(Folders, ExistingFoldersAreLeftAsTheyAre) {
    TempFolder tmp;
    fs::create_directories(tmp / "home/.local/share/Urokodel");
    test::put(tmp / "home/.local/share/Urokodel/journal.json", "{}");
    fs::permissions(tmp / "home/.local/share/Urokodel", fs::perms(0750));
    const auto folders = setupFolders(Environment{{{"HOME", (tmp / "home").string()}}});
    ASSERT_TRUE(folders.ok());
    EXPECT_EQ(test::modeOf(folders.value().data), 0750u);
    EXPECT_EQ(test::get(folders.value().journal()), "{}");
}

// A file where the data folder should be makes setup fail with a text naming that folder.
TEST(Folders, AFileInTheWayIsReported) {
    TempFolder tmp;
    test::put(tmp / "home/.local/share/Urokodel", "not a folder");
    const auto folders = setupFolders(Environment{{{"HOME", (tmp / "home").string()}}});
    ASSERT_FALSE(folders.ok());
    EXPECT_NE(folders.error().text.find("не удалось создать папку"), std::string::npos) << folders.error().text;
    EXPECT_NE(folders.error().text.find("Urokodel"), std::string::npos) << folders.error().text;
}

}  // namespace
}  // namespace uk
