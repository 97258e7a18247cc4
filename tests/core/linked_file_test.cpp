/*
 * Checks which targets of a link may be handed to the desktop and which are refused because
 * opening them would run something. Three layers are tested: runsOnWindows judges a name as text,
 * checkLinkedFile looks at real files in a scratch folder, and the app's OpenLinkedFile passes on
 * to the shell what the check lets through. The last two are tested on POSIX systems alone, since
 * they set permission bits and follow symbolic links.
 */
#include "core/shell/linked_file.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "fake_shell.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::normal;
namespace fs = std::filesystem;

// An empty pathExt still refuses .exe, .lnk, .ps1 and the like, so these are known without the
// variable, and pathExt adds to them: tool.py runs once ".PY" is listed and not before. Letter
// case is ignored, and just the last extension counts, so archive.tar.gz is matched by ".GZ".
TEST(RunsOnWindows, ProgramTypesOfPathExtAndTheOtherRunnableOnes) {
    struct Case {
        std::string_view name;
        std::string_view pathExt;
        bool runs;
    };
    const Case cases[] = {
        {"C:\\notes\\tool.exe", "", true},
        {"C:\\notes\\Setup.MSI", "", true},
        {"C:\\notes\\shortcut.lnk", "", true},
        {"C:\\notes\\site.url", "", true},
        {"C:\\notes\\saver.scr", "", true},
        {"C:\\notes\\script.ps1", "", true},
        {"C:\\notes\\page.hta", "", true},
        {"C:\\notes\\run.vbs", "", true},
        {"C:\\notes\\tool.py", ".COM;.EXE;.BAT;.PY", true},  // an interpreter the user added
        {"C:\\notes\\tool.py", ".COM;.EXE;.BAT", false},
        {"C:\\notes\\photo.png", ".COM;.EXE", false},
        {"C:\\notes\\report.pdf", "", false},
        {"C:\\notes\\exe", ".EXE", false},          // no extension at all
        {"C:\\notes.exe\\readme", ".EXE", false},   // the folder's extension is not the file's
        {"C:\\notes\\archive.tar.gz", ".GZ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(runsOnWindows(c.name, c.pathExt), c.runs) << c.name;
}

#ifndef _WIN32
// A file is refused for an execute bit or for its extension, and either is enough. The message
// names the path as the link gave it, not the target behind a symbolic link.
TEST(CheckLinkedFile, OpensDocumentsAndFoldersNeverProgramsOrLaunchers) {
    testing::ScratchFolder scratch;
    const fs::path folder = scratch.path();
    // Replaces the whole mode of the new file, so it holds the listed bits and no others, whatever
    // the umask.
    const auto make = [&](const char* name, fs::perms perms) {
        const fs::path file = folder / name;
        testing::writeFile(file.string(), "content");
        fs::permissions(file, perms);
        return file.string();
    };
    using enum fs::perms;
    const std::string picture = make("photo.png", owner_read | owner_write);
    const std::string program = make("tool", owner_read | owner_exec);
    // One execute bit is enough, even if it is the group's alone and the name looks like a
    // document.
    const std::string groupRuns = make("report.pdf", owner_read | group_exec);
    // This launcher and setup.exe below have no execute bit, so their extension alone must get
    // them refused, in upper case too.
    const std::string launcher = make("editor.DESKTOP", owner_read | owner_write);
    const std::string forWine = make("setup.exe", owner_read | owner_write);
    // A harmless name on a link must not hide what it leads to: innocent.txt is judged as
    // editor.DESKTOP.
    fs::create_symlink(launcher, folder / "innocent.txt");
    fs::create_symlink(program, folder / "program-link.png");
    fs::create_directory(folder / "sub");

    EXPECT_TRUE(checkLinkedFile(picture));
    // Folders normally carry execute bits, which there mean permission to enter, so the rule for
    // files must not be applied to them.
    EXPECT_TRUE(checkLinkedFile((folder / "sub").string()));
    for (const std::string& runs : {program, groupRuns, launcher, forWine, (folder / "innocent.txt").string(),
                                    (folder / "program-link.png").string()}) {
        const auto checked = checkLinkedFile(runs);
        ASSERT_FALSE(checked) << runs;
        EXPECT_EQ(checked.error().message, "Quillion does not run programs from links: " + runs +
                                               " is a program or a launcher. Open it yourself if you trust it");
    }
    const std::string missing = (folder / "missing.pdf").string();
    const auto checked = checkLinkedFile(missing);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "There is no file at " + missing + ": the link leads nowhere. Check the link's address");
}

TEST(OpenLinkedFile, HandsOnlyWhatWillNotRunToTheDesktop) {
    testing::ScratchFolder scratch;
    const fs::path folder = scratch.path();
    testing::writeFile((folder / "photo.png").string(), "png");
    testing::writeFile((folder / "tool").string(), "#!/bin/sh\n");
    fs::permissions(folder / "tool", fs::perms::owner_all);
    auto app = testing::makeApp();
    testing::FakeShell shell;

    // Before Startup the app has no shell, so even a harmless picture is refused.
    EXPECT_EQ(app->OpenLinkedFile(normal((folder / "photo.png").string())).error().message, "application is not ready");
    app->Startup(&shell);
    // As the page resolves a relative link: the path is cleaned before anything looks at it.
    EXPECT_TRUE(app->OpenLinkedFile(normal((folder / "sub" / ".." / "photo.png").string())));
    EXPECT_FALSE(app->OpenLinkedFile(normal((folder / "tool").string())));
    EXPECT_FALSE(app->OpenLinkedFile(normal((folder / "missing.png").string())));
    EXPECT_FALSE(app->OpenLinkedFile(std::nullopt));
    // Exactly one entry shows that the refused calls never reached the shell. It also shows the
    // cleaned path: "sub" does not exist here, so "sub/../photo.png" opens only because the ".."
    // was resolved as text.
    EXPECT_EQ(shell.openedWithDefaultProgram, std::vector<std::string>{(folder / "photo.png").string()});
}
#endif

}  // namespace
}  // namespace quillion
