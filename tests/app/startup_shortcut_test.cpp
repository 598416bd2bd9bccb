#include <gtest/gtest.h>

#include "app/startup_shortcut.h"
#include "tests/support/temp_folder.h"

namespace hud {
namespace {

// Writes a shell link with the given fields.
bool writeLink(const std::wstring& path, const std::wstring& target, const wchar_t* arguments,
               const wchar_t* description) {
    ShellLinkScope scope;
    return scope.link && scope.file && SUCCEEDED(scope.link->SetPath(target.c_str())) &&
           SUCCEEDED(scope.link->SetArguments(arguments)) && SUCCEEDED(scope.link->SetDescription(description)) &&
           SUCCEEDED(scope.file->Save(path.c_str(), TRUE));
}

struct LinkFields {
    std::wstring target, arguments, description, folder;
};

LinkFields readLink(const std::wstring& path) {
    LinkFields fields;
    ShellLinkScope scope;
    if (!scope.file || FAILED(scope.file->Load(path.c_str(), STGM_READ))) return fields;
    wchar_t text[MAX_PATH] = {};
    scope.link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    fields.target = text;
    text[0] = 0;
    scope.link->GetArguments(text, MAX_PATH);
    fields.arguments = text;
    text[0] = 0;
    scope.link->GetDescription(text, MAX_PATH);
    fields.description = text;
    text[0] = 0;
    scope.link->GetWorkingDirectory(text, MAX_PATH);
    fields.folder = text;
    return fields;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class StartupShortcutTest : public testing::Test {
protected:
    void SetUp() override {
        programs = folder.makeFolder(L"Programs");
        startup = folder.makeFolder(L"Startup");
        exe = programs + L"\\vantorel.exe";
        otherExe = folder.makeFolder(L"Other") + L"\\vantorel.exe";
        for (const std::wstring& file : {exe, otherExe, programs + L"\\TarsenneHUD.exe"}) {
            HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            CloseHandle(handle);
        }
        paths = startupShortcutPaths(startup, exe);
    }

    test::TempFolder folder;
    std::wstring programs, startup, exe, otherExe;
    StartupShortcutPaths paths;
};

}  // namespace

TEST(StartupShortcutPaths, CurrentAndFormerNames) {
    StartupShortcutPaths paths = startupShortcutPaths(L"C:\\Users\\a\\Startup", L"D:\\Tools\\HUD\\vantorel.exe");
    EXPECT_EQ(paths.current.path, L"C:\\Users\\a\\Startup\\Vantorel.lnk");
    EXPECT_EQ(paths.current.target, L"D:\\Tools\\HUD\\vantorel.exe");
    EXPECT_EQ(paths.former.path, L"C:\\Users\\a\\Startup\\Tarsenne HUD.lnk");
    EXPECT_EQ(paths.former.target, L"D:\\Tools\\HUD\\TarsenneHUD.exe");
    EXPECT_TRUE(startupShortcutPaths(L"", L"D:\\vantorel.exe").current.path.empty());
    EXPECT_TRUE(startupShortcutPaths(L"C:\\Startup", L"").former.target.empty());

    // Empty paths make every operation fail quietly.
    StartupShortcut none;
    EXPECT_FALSE(none.isEnabled());
    EXPECT_FALSE(none.setEnabled(true));
    EXPECT_FALSE(none.setEnabled(false));
}

TEST_F(StartupShortcutTest, SwitchingOnAndOffWritesAndDeletesOurShortcut) {
    const StartupShortcut& shortcut = paths.current;
    EXPECT_FALSE(shortcut.isEnabled());
    EXPECT_TRUE(shortcut.setEnabled(false));  // nothing to do
    ASSERT_TRUE(shortcut.setEnabled(true));
    EXPECT_TRUE(shortcut.isEnabled());
    const LinkFields fields = readLink(shortcut.path);
    EXPECT_EQ(_wcsicmp(fields.target.c_str(), exe.c_str()), 0) << fields.target;
    EXPECT_EQ(fields.arguments, L"--startup");
    EXPECT_EQ(fields.description, L"Vantorel");
    EXPECT_EQ(_wcsicmp(fields.folder.c_str(), programs.c_str()), 0) << fields.folder;
    EXPECT_TRUE(shortcut.setEnabled(true));  // already ours
    EXPECT_TRUE(shortcut.setEnabled(false));
    EXPECT_FALSE(exists(shortcut.path));
}

TEST_F(StartupShortcutTest, ForeignFilesAreNeverTouched) {
    const StartupShortcut& shortcut = paths.current;
    {
        ShellLinkScope scope;
        EXPECT_EQ(shortcut.inspect(scope, kShortcutDescription), kShortcutAbsent);
    }
    // Our arguments but another description, another program's arguments, a plain file, a folder.
    ASSERT_TRUE(writeLink(shortcut.path, exe, L"--startup", L"Something else"));
    EXPECT_FALSE(shortcut.isEnabled());
    EXPECT_FALSE(shortcut.setEnabled(true));
    EXPECT_FALSE(shortcut.setEnabled(false));
    EXPECT_EQ(readLink(shortcut.path).description, L"Something else");

    ASSERT_TRUE(writeLink(shortcut.path, exe, L"--minimized", L"Vantorel"));
    EXPECT_FALSE(shortcut.setEnabled(true));
    EXPECT_EQ(readLink(shortcut.path).arguments, L"--minimized");

    DeleteFileW(shortcut.path.c_str());
    test::writeFileBytes(shortcut.path, "not a shortcut");
    EXPECT_FALSE(shortcut.isEnabled());
    EXPECT_FALSE(shortcut.setEnabled(true));
    EXPECT_EQ(test::readFileBytes(shortcut.path), "not a shortcut");

    DeleteFileW(shortcut.path.c_str());
    ASSERT_TRUE(CreateDirectoryW(shortcut.path.c_str(), nullptr));
    ShellLinkScope scope;
    EXPECT_EQ(shortcut.inspect(scope, kShortcutDescription), kShortcutForeign);
    EXPECT_FALSE(shortcut.setEnabled(true));
    EXPECT_FALSE(shortcut.setEnabled(false));
    RemoveDirectoryW(shortcut.path.c_str());
}

TEST_F(StartupShortcutTest, AnotherCopysShortcutIsRewrittenOnlyWhenSwitchingOn) {
    const StartupShortcut& shortcut = paths.current;
    ASSERT_TRUE(writeLink(shortcut.path, otherExe, L"--startup", L"Vantorel"));
    {
        ShellLinkScope scope;
        EXPECT_EQ(shortcut.inspect(scope, kShortcutDescription), kShortcutElsewhere);
    }
    EXPECT_FALSE(shortcut.isEnabled());
    EXPECT_FALSE(shortcut.setEnabled(false));
    EXPECT_TRUE(exists(shortcut.path));
    ASSERT_TRUE(shortcut.setEnabled(true));
    EXPECT_TRUE(shortcut.isEnabled());

    // The target comparison ignores case.
    StartupShortcut shouting = shortcut;
    CharUpperBuffW(shouting.target.data(), static_cast<DWORD>(shouting.target.size()));
    EXPECT_TRUE(shouting.isEnabled());
}

TEST_F(StartupShortcutTest, FormerShortcutMovesOverOnce) {
    const StartupShortcut& current = paths.current;
    const StartupShortcut& former = paths.former;
    ASSERT_TRUE(writeLink(former.path, former.target, L"--startup", L"Tarsenne HUD"));
    // With a current shortcut present nothing moves and the former file stays.
    ASSERT_TRUE(writeLink(current.path, otherExe, L"--startup", L"Vantorel"));
    EXPECT_FALSE(migrateLegacyShortcut(current, former));
    EXPECT_TRUE(exists(former.path));
    EXPECT_EQ(_wcsicmp(readLink(current.path).target.c_str(), otherExe.c_str()), 0);

    DeleteFileW(current.path.c_str());
    EXPECT_TRUE(migrateLegacyShortcut(current, former));
    EXPECT_FALSE(exists(former.path));
    EXPECT_TRUE(current.isEnabled());
    EXPECT_FALSE(migrateLegacyShortcut(current, former));  // once

    // A former shortcut that is not the former program's own stays where it is.
    DeleteFileW(current.path.c_str());
    ASSERT_TRUE(writeLink(former.path, otherExe, L"--startup", L"Tarsenne HUD"));
    EXPECT_FALSE(migrateLegacyShortcut(current, former));
    EXPECT_TRUE(exists(former.path));
    EXPECT_FALSE(exists(current.path));
}

}  // namespace hud
