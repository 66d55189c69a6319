/*
 * Tests platform::SmbclientMessageSender, which runs smbclient with "-M" and the computer name as
 * separate arguments and writes the message to its standard input. A shell script in a temporary
 * folder plays smbclient: it records its arguments one per line and its input, prints the given
 * output and exits with the given status. Failures and a missing program are reported through
 * testsupport::ScriptedPrompts as one error message, and success reports nothing. Sending runs
 * asynchronously, so the tests wait for the sender's child objects to go or for a message to
 * arrive.
 */
#include "platform/NetMessageSender.h"

#include "tests/support/ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stand-in for smbclient that keeps its arguments and its input, prints what it is given
// and ends with the given status.
QString fakeSmbclient(const QTemporaryDir& dir, const QByteArray& output, int status)
{
    // The script writes args and input beside itself, found through dirname of $0, so each
    // temporary folder keeps its own records.
    const QString path = dir.filePath("smbclient");
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // The output goes inside printf's single-quoted format, so the \\n in the C++ literals reaches
    // the script as \n, which printf turns into newlines.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/input\"\n"
                 "printf '" +
                 output + "'\nexit " + QByteArray::number(status) + "\n");
    script.close();
    // Owner-executable, so the sender can run the script directly.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(NetMessageSender, ArgumentsNameTheComputerWhateverItHolds)
{
    EXPECT_EQ(platform::SmbclientMessageSender::arguments("PEER"), QStringList({"-M", "PEER"}));
    EXPECT_EQ(platform::SmbclientMessageSender::arguments("10.0.0.7"), QStringList({"-M", "10.0.0.7"}));
    // Spaces and a semicolon stay inside one argument, since no shell splits it.
    EXPECT_EQ(platform::SmbclientMessageSender::arguments("a b;rm -rf x"), QStringList({"-M", "a b;rm -rf x"}));
}

TEST(NetMessageSender, TheTextGoesToStandardInputAndSuccessSaysNothing)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    platform::SmbclientMessageSender sender(prompts,
                                            fakeSmbclient(dir, "Type your message, ending it with a Control-D\\n", 0));
    // Shell syntax in both the name and the text must reach the program literally; the file
    // "hacked" would appear only if a shell ran them.
    sender.send("PEER; touch hacked", "Lunch at one? $(touch hacked) \"yes\"\nzoë");
    // The sender's children are the running process, so none left means the run has finished.
    QTRY_VERIFY_WITH_TIMEOUT(sender.findChildren<QObject*>().isEmpty(), 5000);
    EXPECT_EQ(contents(dir.filePath("args")), "-M\nPEER; touch hacked\n");
    // The text arrives byte for byte, with its quotes, newline and non-ASCII letter, and no
    // newline is added at the end.
    EXPECT_EQ(contents(dir.filePath("input")), "Lunch at one? $(touch hacked) \"yes\"\nzoë");
    EXPECT_FALSE(QFile::exists(dir.filePath("hacked")));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(NetMessageSender, AFailureIsReportedWithWhatSmbclientSaid)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    const struct
    {
        QByteArray output;
        int status;
        QString reason;
    } cases[] = {
        {"Connection to GHOST failed. Error NT_STATUS_NOT_FOUND\\n", 1,
         "Connection to GHOST failed. Error NT_STATUS_NOT_FOUND"},
        {"Type your message, ending it with a Control-D\\nmessage start: ERRSRV - ERRmsgoff\\n", 1,
         "message start: ERRSRV - ERRmsgoff"},
        {"", 3, "smbclient ended with status 3."},
    };
    // The reason is smbclient's own line without its prompt. In the second case the output holds
    // the prompt and then the error, and only the error line is expected. With no output the exit
    // status is named instead.
    for (const auto& c : cases) {
        prompts.messages.clear();
        platform::SmbclientMessageSender sender(prompts, fakeSmbclient(dir, c.output, c.status));
        sender.send("GHOST", "hello");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), size_t(1), 5000);
        EXPECT_EQ(prompts.messages[0].text, "The message to GHOST was not delivered.\n\n" + c.reason);
        EXPECT_EQ(prompts.messages[0].caption, "Error");
        EXPECT_EQ(prompts.messages[0].icon, platform::Prompts::Icon::Error);
    }
}

TEST(NetMessageSender, AMissingSmbclientIsNamed)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    // The first path names a file that does not exist in the temporary folder; the second is a
    // bare name looked up on PATH.
    for (const QString& program : {dir.filePath("smbclient"), QStringLiteral("qov-no-such-smbclient")}) {
        prompts.messages.clear();
        platform::SmbclientMessageSender sender(prompts, program);
        sender.send("PEER", "hello");
        // The message is checked right after send, with no wait, so a missing program is reported
        // during send itself.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.contains("smbclient is not installed"))
            << prompts.messages[0].text.toStdString();
        EXPECT_EQ(prompts.messages[0].caption, "Error");
    }
}

} // namespace
