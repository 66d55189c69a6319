/*
 * Checks how CommandLine sorts an argument list into a window start or a console mode, and what
 * values each option keeps. Every case passes the program name first, as argv does, then the
 * arguments under test. Invalid lines are always expected to report console mode, so a bad command
 * line is answered in the terminal rather than by opening a window. The tests cover validity,
 * error texts, files to open, the import and export files, the sync options and the help and
 * version texts.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments after the program name, whether they parse, whether they run
// without a window, and the data folder expected (empty when not given).
struct CommandLineCase
{
    QStringList arguments;
    bool valid;
    bool consoleMode;
    QString dataDir;
};

// Holds no state of its own; each instantiated value is one CommandLineCase.
class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, ParsesTheOptions)
{
    const CommandLineCase& c = GetParam();
    const CommandLine commandLine(QStringList{"qov-organizer"} + c.arguments);
    // On a mismatch the parser's error text is printed, showing why the line was accepted or
    // refused.
    EXPECT_EQ(commandLine.isValid(), c.valid) << commandLine.errorText().toStdString();
    EXPECT_EQ(commandLine.isConsoleMode(), c.consoleMode);
    EXPECT_EQ(commandLine.dataDir(), c.dataDir);
}

// -platform offscreen is a toolkit option, so it is passed over without error and "d" is still
// read as the data folder. --data-dir with no value or an empty value is invalid. An argument left
// after --export-json, after --agenda's date, or after --version is refused rather than taken as a
// file to open.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{{}, true, false, ""},
                      CommandLineCase{{"--data-dir", "/tmp/a b"}, true, false, "/tmp/a b"},
                      CommandLineCase{{"--data-dir=/srv/qov"}, true, false, "/srv/qov"},
                      CommandLineCase{{"-platform", "offscreen", "--data-dir", "d"}, true, false, "d"},
                      CommandLineCase{{"--help"}, true, true, ""}, CommandLineCase{{"-h"}, true, true, ""},
                      CommandLineCase{{"--version"}, true, true, ""}, CommandLineCase{{"--data-dir"}, false, true, ""},
                      CommandLineCase{{"--data-dir="}, false, true, ""},
                      CommandLineCase{{"--frobnicate"}, false, true, ""},
                      CommandLineCase{{"--export-json", "stray"}, false, true, ""},
                      CommandLineCase{{"--agenda", "2025-01-02", "stray"}, false, true, ""},
                      CommandLineCase{{"--version", "a.ics"}, false, true, ""}));

// The desktop's "Open with" starts the program with the files: imported in the window, named
// absolutely so that a window started elsewhere finds them.
TEST(CommandLineOpen, FilesWithoutAModeAreOpenedInTheWindow)
{
    // Relative file names are expected to be made absolute against the current folder at parse
    // time.
    const QString here = QDir::currentPath();
    // "d" after --data-dir is the option's value and is not opened. A file URL is turned into a
    // local path, with %20 decoded to a space. After --import the same names become import files
    // instead, so openFiles stays empty and the line is a console mode.
    const struct
    {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{"a.ics"}, {here + "/a.ics"}},
        {{"/tmp/b c.vcf", "--data-dir", "d", "sub/e.ics"}, {"/tmp/b c.vcf", here + "/sub/e.ics"}},
        {{"file:///tmp/f%20g.ics"}, {"/tmp/f g.ics"}},
        {{}, {}},
        {{"--import", "a.ics", "b.ics"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine commandLine(QStringList{"qov-organizer"} + c.arguments);
        EXPECT_TRUE(commandLine.isValid()) << commandLine.errorText().toStdString();
        EXPECT_EQ(commandLine.openFiles(), c.files);
        // Console mode follows --import alone. Plain file names keep the window start.
        EXPECT_EQ(commandLine.isConsoleMode(), c.arguments.contains("--import"));
    }
}

// The desktop session's start: a window, minimised.
TEST(CommandLineWindow, MinimizedStartsAWindowMinimised)
{
    const CommandLine minimized({"qov-organizer", "--minimized", "--data-dir", "d"});
    EXPECT_TRUE(minimized.isValid());
    EXPECT_FALSE(minimized.isConsoleMode());
    EXPECT_TRUE(minimized.minimizedRequested());
    EXPECT_EQ(minimized.dataDir(), "d");
    // Without --minimized the same line asks for a normal window.
    EXPECT_FALSE(CommandLine({"qov-organizer", "--data-dir", "d"}).minimizedRequested());
}

TEST(CommandLineExchange, ImportTakesEveryFileAndExportsTakeOneEach)
{
    struct Case
    {
        QStringList arguments;
        QStringList importFiles;
        QString ics;
        QString vcf;
        bool valid;
    };
    // --import takes every following name, including one with a space. The --import=FILE form and
    // a second --import add to the same list. Each export option takes exactly one file, so a
    // further name after --export-vcf makes the line invalid. An empty value is refused for both
    // forms.
    const Case cases[] = {
        {{"--import", "a.ics"}, {"a.ics"}, "", "", true},
        {{"--import", "a.ics", "b.vcf", "c d.ics"}, {"a.ics", "b.vcf", "c d.ics"}, "", "", true},
        {{"--import=a.ics", "--import", "b.vcf", "--data-dir", "x"}, {"a.ics", "b.vcf"}, "", "", true},
        {{"--export-ics", "out.ics", "--export-vcf", "out.vcf"}, {}, "out.ics", "out.vcf", true},
        {{"--import"}, {}, "", "", false},
        {{"--import="}, {}, "", "", false},
        {{"--export-ics="}, {}, "", "", false},
        {{"--export-vcf", "a.vcf", "stray"}, {}, "", "a.vcf", false},
    };
    for (const Case& c : cases) {
        const CommandLine commandLine(QStringList{"qov-organizer"} + c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(commandLine.isValid(), c.valid) << commandLine.errorText().toStdString();
        // Every row here is a console mode, valid or not. The file getters are compared only for
        // valid rows, since the last row's values are not checked.
        EXPECT_TRUE(commandLine.isConsoleMode());
        if (c.valid) {
            EXPECT_EQ(commandLine.importFiles(), c.importFiles);
            EXPECT_EQ(commandLine.exportIcsFile(), c.ics);
            EXPECT_EQ(commandLine.exportVcfFile(), c.vcf);
        }
    }
}

// The server is the option's value, the user the argument after it; the password file and the
// collections only go with the mode they serve.
TEST(CommandLineSync, TheSyncOptionsTakeTheirValuesAndGoWithTheirMode)
{
    struct Case
    {
        QStringList arguments;
        // An empty expected error doubles as the expectation that the line is valid.
        QString error; // empty: valid
        bool sync;
        QString passwordFile;
        QString server;
        QString user;
        // Optional so that "not given" and "given as empty" differ: --sync-addressbook "" yields
        // an engaged empty string, while an absent option yields nullopt.
        std::optional<QString> calendar;
        std::optional<QString> addressBook;
    };
    // The server comes from --sync-account's value and the user from the next argument. A missing
    // user or an extra argument such as "bob" is an error. The rows show that values are still
    // recorded when the line is refused: "pw" stays the password file and the server stays set.
    // --sync with --sync-account, and --import with --sync, are refused as pairs.
    const Case cases[] = {
        {{"--sync"}, "", true, "", "", "", {}, {}},
        {{"--sync", "--sync-password-file", "pw", "--data-dir", "d"}, "", true, "pw", "", "", {}, {}},
        {{"--sync-account", "https://dav.example/", "ann"}, "", false, "", "https://dav.example/", "ann", {}, {}},
        {{"--sync-account=https://dav.example/", "ann", "--sync-calendar", "/ann/cal/", "--sync-addressbook", ""},
         "",
         false,
         "",
         "https://dav.example/",
         "ann",
         "/ann/cal/",
         ""},
        {{"--sync-account", "https://dav.example/"},
         "--sync-account needs the server's address and the user name: --sync-account URL USER.",
         false,
         "",
         "https://dav.example/",
         "",
         {},
         {}},
        {{"--sync-account", "https://dav.example/", "ann", "bob"},
         "Unexpected argument 'bob'.",
         false,
         "",
         "https://dav.example/",
         "ann",
         {},
         {}},
        {{"--sync-password-file", "pw"}, "--sync-password-file goes with --sync.", false, "pw", "", "", {}, {}},
        {{"--sync", "--sync-password-file="}, "--sync-password-file needs a file name.", true, "", "", "", {}, {}},
        {{"--sync", "--sync-calendar", "/c/"},
         "--sync-calendar and --sync-addressbook go with --sync-account.",
         true,
         "",
         "",
         "",
         {},
         {}},
        {{"--sync", "--sync-account", "https://dav.example/", "ann"},
         "--sync and --sync-account can't be used together; give one of them.",
         true,
         "",
         "https://dav.example/",
         "ann",
         {},
         {}},
        {{"--import", "a.ics", "--sync"},
         "--import and --sync can't be used together; give one of them.",
         true,
         "",
         "",
         "",
         {},
         {}},
        {{"--sync", "a.ics"}, "Unexpected argument 'a.ics'.", true, "", "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine commandLine(QStringList{"qov-organizer"} + c.arguments);
        // The error text is compared exactly, so any change of wording in the parser must be made
        // here too.
        EXPECT_EQ(commandLine.errorText(), c.error);
        EXPECT_TRUE(commandLine.isConsoleMode());
        EXPECT_EQ(commandLine.syncRequested(), c.sync);
        EXPECT_EQ(commandLine.syncPasswordFile(), c.passwordFile);
        EXPECT_EQ(commandLine.syncServer(), c.server);
        EXPECT_EQ(commandLine.syncUser(), c.user);
        EXPECT_EQ(commandLine.syncCalendar(), c.calendar);
        EXPECT_EQ(commandLine.syncAddressBook(), c.addressBook);
        // No row yields files to open. Even "--sync a.ics" reports a.ics as unexpected rather than
        // opening it.
        EXPECT_TRUE(commandLine.openFiles().isEmpty());
    }
}

TEST(CommandLineText, HelpNamesEveryOptionAndHidesTheToolkitOnes)
{
    // The help text is built from a parser given --help.
    const QString help = CommandLine({"qov-organizer", "--help"}).helpText();
    for (const char* option : {"--help", "--version", "--data-dir <DIR>", "--minimized", "--import <FILE>",
                               "--export-ics <FILE>", "--export-vcf <FILE>", "--sync", "--sync-account <URL>",
                               "--sync-password-file <FILE>", "--sync-calendar <HREF>", "--sync-addressbook <HREF>"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // Toolkit options such as -platform must not appear in the help.
    EXPECT_FALSE(help.contains(QLatin1String("platform")));
    // The version text is the program name plus the compile-time QOV_VERSION string.
    EXPECT_EQ(CommandLine::versionText(), QStringLiteral("Qov Organizer " QOV_VERSION));
}

} // namespace
