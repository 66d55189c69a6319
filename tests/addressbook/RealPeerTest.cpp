// Runs against a real SMB server started by real_peer.sh; skipped when started any other way.
#include "AddressBookFixture.h"
#include "addressbook/ContactCommands.h"
#include "addressbook/TEMailToPersonForm.h"
#include "addressbook/TFindComputerForm.h"
#include "addressbook/TNETMessageForm.h"
#include "platform/LinkOpener.h"
#include "platform/NetMessageSender.h"
#include "platform/SmbNetwork.h"
#include "tests/support/RecordingLinks.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the peer server's computer name, address, workgroup, share and inbox file from the
// QOV_PEER_* environment variables when constructed. given() needs only the computer name and the
// inbox, so the address, workgroup and share may still be empty when a test runs.
struct Peer
{
    QString computer = qEnvironmentVariable("QOV_PEER_NAME");
    QString address = qEnvironmentVariable("QOV_PEER_ADDRESS");
    QString workgroup = qEnvironmentVariable("QOV_PEER_WORKGROUP");
    QString share = qEnvironmentVariable("QOV_PEER_SHARE");
    QString inbox = qEnvironmentVariable("QOV_PEER_INBOX");
    bool given() const { return !computer.isEmpty() && !inbox.isEmpty(); }
};

class RealPeerTest : public AddressBookFixture
{
protected:
    void SetUp() override
    {
        // Skipping here means no test body runs without a peer, so a plain test run reports these
        // tests as skipped rather than failed.
        if (!peer.given())
            GTEST_SKIP() << "needs the server that tests/addressbook/real_peer.sh starts";
    }
    Peer peer;
    QTemporaryDir dir;
};

// Renders an item and all its descendants, one per line, indented two blanks per level of depth;
// an item "A" with one child "B" gives "A\n  B\n". Used only to show the whole tree in a failure
// message.
QString describe(const QTreeWidgetItem* item, int depth = 0)
{
    QString text = QString(depth * 2, ' ') + item->text(0) + '\n';
    for (int i = 0; i < item->childCount(); ++i)
        text += describe(item->child(i), depth + 1);
    return text;
}

QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

TEST_F(RealPeerTest, BrowserListsTheShareUnderTheComputer)
{
    TFindComputerForm form(dir.filePath("org_logo.bmp"), platform::makeSystemNetworkEnumerator, {});
    QTreeWidgetItem* computer = nullptr;
    QString last;
    // A new browse master needs a while before it lists its own workgroup.
    const QDeadlineTimer deadline(150000);
    // Each pass shows the form, waits up to 60 s for browseFinished, then looks for network, then
    // workgroup, then computer. A miss hides the form and pauses 3 s before trying again, until
    // the 150 s deadline.
    while (!computer && !deadline.hasExpired()) {
        // The spy is made before show() so that a browseFinished emitted during show() is still
        // counted.
        QSignalSpy finished(&form, &TFindComputerForm::browseFinished);
        form.show();
        ASSERT_TRUE(finished.wait(60000));
        QTreeWidgetItem* root = form.TreeTreeRes()->topLevelItem(0);
        last = describe(root);
        computer =
            child(child(child(root, platform::SmbNetworkEnumerator::SmbNetworkName), peer.workgroup), peer.computer);
        form.hide();
        if (!computer)
            QTest::qWait(3000);
    }
    ASSERT_NE(computer, nullptr) << "the computer never appeared in its workgroup:\n" << last.toStdString();
    EXPECT_EQ(computer->data(0, TFindComputerForm::ImageRole).toInt(), 7);
    QTreeWidgetItem* share = child(computer, peer.share);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->data(0, TFindComputerForm::ImageRole).toInt(), 2);
    EXPECT_EQ(child(computer, "IPC$"), nullptr);
    form.TreeTreeRes()->setCurrentItem(computer);
    EXPECT_EQ(form.chosenText(), peer.computer);
}

TEST_F(RealPeerTest, SendNetMessageDeliversTheTypedText)
{
    testsupport::RecordingLinks links;
    platform::SmbclientMessageSender sender(prompts);
    TEMailToPersonForm emailForm(dir.filePath("org_logo.bmp"));
    TNETMessageForm messageForm(dir.filePath("org_logo.bmp"));
    ContactCommands contact(*book, actions.commands, addressList, {prompts, links, sender}, emailForm, messageForm);
    // Ann is reached by computer name and Bob by address, so one message goes to each form of
    // NetAddr.
    add("Ann", [&](TAddress& ann) { ann.NetAddr = peer.computer; });
    add("Bob", [&](TAddress& bob) { bob.NetAddr = peer.address; });
    book->RefreshAddressList();

    // The first text holds quotes, an ampersand, a semicolon and $(...), so it only matches if
    // these characters arrive unchanged.
    const QString texts[] = {QStringLiteral("Lunch at one? \"yes\" & no; $(id)"), QStringLiteral("By address")};
    QByteArray expected;
    for (int row = 0; row < 2; ++row) {
        selectRow(row);
        // Captures row by value so the answer fills in the text that belongs to this pass when the
        // message dialog opens.
        prompts.modalAnswers.push_back([&, row](QDialog&) {
            messageForm.MessageTextEdit()->setText(texts[row]);
            return int(QDialog::Accepted);
        });
        contact.NETMessageActionExecute();
        // The inbox is compared with all texts sent so far, so after the second row it must equal
        // the two texts joined with nothing between them.
        expected += texts[row].toUtf8();
        QByteArray received;
        const QDeadlineTimer deadline(30000);
        while (received != expected && !deadline.hasExpired() && prompts.messages.empty()) {
            QTest::qWait(200);
            QFile inbox(peer.inbox);
            if (inbox.open(QIODevice::ReadOnly))
                received = inbox.readAll();
        }
        EXPECT_EQ(received, expected) << "to " << addressList.at(row).NetAddr.toStdString();
    }
    for (const auto& message : prompts.messages)
        ADD_FAILURE() << message.text.toStdString();
}

} // namespace
