/*
 * Tests the computer-finding dialog by driving it with a fake network that serves canned batches
 * of entries for each container. The fake also records which containers were opened, in what
 * order, and whether any opening ran on the application's main thread. The fixture builds a small
 * network: two domains, one holding two servers, one server whose share list ends in an error
 * partway through, and a nameless container at the top. Each test shows the form, waits for
 * browseFinished, then inspects the tree through describe and find. A gate (a shared future the
 * top-level opening waits on) and a failing container let tests hold the walk midway or make it
 * throw.
 */
#include "addressbook/TFindComputerForm.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace {

using platform::NetResource;

// The fourth field is left empty. The fixture's nameless entry sets that field instead, and open()
// keys on it when there is no remote name.
NetResource entry(std::optional<QString> remoteName, int displayType, int usage)
{
    return {std::move(remoteName), displayType, usage, QString()};
}

// A network given as batches per container (keyed by remote name, "" for the top); a container
// that is missing can't be opened, and a batch list ending in nullopt ends in an error.
struct FakeNetwork
{
    // Each element of the vector is one batch returned by a single next() call. A nullopt element
    // stops the enumeration there, so later batches are never delivered, as with the share after
    // the gap under \\LAPTOP.
    std::map<QString, std::vector<std::optional<std::vector<NetResource>>>> containers;
    // Guards opened and openedOnTheWindowsThread, which open() writes from whatever thread runs
    // the walk.
    std::mutex lock;
    // Keys in call order, recorded before the gate, the throw or the lookup, so containers that
    // fail or are missing still appear.
    QStringList opened;
    // Sticky through |=: one opening on the main thread is enough to make it true.
    bool openedOnTheWindowsThread = false;
    std::shared_future<void> gate;  // when valid, the top waits for it
    std::optional<QString> failing; // the container whose opening throws, as a network without interfaces

    // Hands out the stored batches in order, one per next() call.
    class Enumeration : public platform::NetworkEnumeration
    {
    public:
        explicit Enumeration(std::vector<std::optional<std::vector<NetResource>>> batches)
            : m_batches(std::move(batches))
        {
        }
        bool next(std::vector<NetResource>& batch) override
        {
            // The index does not move past a nullopt batch, so every later call keeps returning
            // false.
            if (m_next >= m_batches.size() || !m_batches[m_next])
                return false;
            batch = *m_batches[m_next++];
            return true;
        }

    private:
        std::vector<std::optional<std::vector<NetResource>>> m_batches;
        size_t m_next = 0;
    };

    class Enumerator : public platform::NetworkEnumerator
    {
    public:
        explicit Enumerator(FakeNetwork& network) : m_network(network) {}
        // Returns nullptr for a container absent from the map, which the form treats as one that
        // can't be opened. EMPTYGRP, for example, is listed under Windows Network but has no key,
        // so it is opened and shows no children.
        std::unique_ptr<platform::NetworkEnumeration> open(const NetResource* container) override
        {
            // A null container means the top of the network and maps to the "" key; otherwise the
            // remote name is used, falling back to the locator when the name is absent.
            const QString key = container ? container->remoteName.value_or(container->locator) : QString();
            {
                const std::lock_guard<std::mutex> locked(m_network.lock);
                m_network.opened << key;
                // qApp->thread() is the GUI thread, so this flags any opening that is not done off
                // that thread.
                m_network.openedOnTheWindowsThread |= QThread::currentThread() == qApp->thread();
            }
            // Only the top-level opening waits, so a gated test holds the walk before anything
            // below the root has been found.
            if (!container && m_network.gate.valid())
                m_network.gate.wait();
            if (key == m_network.failing)
                throw platform::NetworkError("Could not determine network interfaces");
            const auto found = m_network.containers.find(key);
            if (found == m_network.containers.end())
                return nullptr;
            // Copies the batch list, so every opening starts again from the first batch and a
            // later showing sees any edits made to containers.
            return std::make_unique<Enumeration>(found->second);
        }

    private:
        FakeNetwork& m_network;
    };

    // Every call creates a new Enumerator on this same network, so the FakeNetwork must outlive
    // the form that holds the factory.
    TFindComputerForm::EnumeratorFactory factory()
    {
        return [this] { return std::make_unique<Enumerator>(*this); };
    }
};

// "text/image" of every node under item, depth first, nesting shown by indentation.
QStringList describe(const QTreeWidgetItem* item, int depth = 0)
{
    // Indents two spaces per level; for example, depth 2 for QOVTEST gives "    QOVTEST/6".
    QStringList lines{QString(depth * 2, ' ') + item->text(0) + '/' +
                      QString::number(item->data(0, TFindComputerForm::ImageRole).toInt())};
    for (int i = 0; i < item->childCount(); ++i)
        lines << describe(item->child(i), depth + 1);
    return lines;
}

class FindComputerFormTest : public ::testing::Test
{
protected:
    FindComputerFormTest()
    {
        // QOVTEST answers in two batches. \\PEER has a share with an empty last part and one with
        // display type 5. \\LAPTOP's list hits nullopt after its first batch.
        network.containers = {
            {"Windows Network",
             {std::vector{entry("QOVTEST", NetResource::Domain, NetResource::Container),
                          entry("EMPTYGRP", NetResource::Domain, NetResource::Container)}}},
            {"QOVTEST",
             {std::vector{entry("\\\\PEER", NetResource::Server, NetResource::Container | NetResource::Connectable)},
              std::vector{entry("\\\\LAPTOP", NetResource::Server, NetResource::Container)}}},
            {"\\\\PEER",
             {std::vector{entry("\\\\PEER\\pub", NetResource::Share, NetResource::Connectable),
                          entry("\\\\PEER\\", NetResource::Share, NetResource::Connectable),
                          entry("\\\\PEER\\odd", 5, NetResource::Connectable)}}},
            {"\\\\LAPTOP",
             {std::vector{entry("\\\\LAPTOP\\docs", NetResource::Share, NetResource::Connectable)}, std::nullopt,
              std::vector{entry("\\\\LAPTOP\\never", NetResource::Share, NetResource::Connectable)}}},
        };
        // The nameless container's children hang on its parent.
        network.containers[""] = {
            std::vector{entry("Windows Network", NetResource::Network, NetResource::Container)},
            std::vector{NetResource{std::nullopt, NetResource::Generic, NetResource::Container, "nameless"}}};
        // Keyed by the nameless entry's fourth field, the only key open() can find for it.
        network.containers["nameless"] = {
            std::vector{entry("\\\\ORPHAN", NetResource::Generic, NetResource::Connectable)}};
    }

    // The spy is attached before show() so a browseFinished emitted while showing is not missed. A
    // failing ASSERT here only returns from this helper.
    void showAndWait()
    {
        QSignalSpy finished(&form, &TFindComputerForm::browseFinished);
        form.show();
        ASSERT_TRUE(finished.wait(5000));
    }
    // Matches column 0 exactly at any depth and returns the first hit, or nullptr when nothing
    // matches.
    QTreeWidgetItem* find(const QString& text)
    {
        const auto found = form.TreeTreeRes()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    QTemporaryDir dir;
    // Declared before form, so it is destroyed after the form and stays valid for the enumerators
    // the form creates.
    FakeNetwork network;
    TFindComputerForm form{dir.filePath("org_logo.bmp"), network.factory(), {}};
};

TEST_F(FindComputerFormTest, TreeNestsTheNetworkDepthFirstWithTextsAndPictures)
{
    EXPECT_EQ(form.windowTitle(), "Find Computer");
    EXPECT_FALSE(form.TreeTreeRes()->isVisible());
    QStringList added;
    // Records every inserted row's text in insertion order, which reveals whether the tree is
    // filled depth first.
    QObject::connect(form.TreeTreeRes()->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int first) {
                         added << form.TreeTreeRes()->model()->index(first, 0, parent).data().toString();
                     });
    showAndWait();

    ASSERT_EQ(form.TreeTreeRes()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = form.TreeTreeRes()->topLevelItem(0);
    // Servers lose their leading backslashes and shares show only the last path part, so "\\PEER\"
    // becomes an empty text. ORPHAN hangs straight on the root because its container had no name.
    EXPECT_EQ(describe(root), QStringList({"My network/3", "  Windows Network/2", "    QOVTEST/6", "      PEER/7",
                                           "        pub/2", "        /2", "        odd/2", "      LAPTOP/7",
                                           "        docs/2", "    EMPTYGRP/6", "  ORPHAN/6"}));
    EXPECT_EQ(added, QStringList({"My network", "Windows Network", "QOVTEST", "PEER", "pub", "", "odd", "LAPTOP",
                                  "docs", "EMPTYGRP", "ORPHAN"}))
        << "a container's subtree comes before its next sibling";
    // Shares and ORPHAN are not containers, so they are never opened. \\LAPTOP is opened after
    // \\PEER's subtree and EMPTYGRP after QOVTEST's, and nameless comes last.
    EXPECT_EQ(network.opened,
              QStringList({"", "Windows Network", "QOVTEST", "\\\\PEER", "\\\\LAPTOP", "EMPTYGRP", "nameless"}));
    EXPECT_FALSE(network.openedOnTheWindowsThread);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(find("QOVTEST")->isExpanded());
    EXPECT_TRUE(form.TreeTreeRes()->isVisible());
}

// chosenText follows the current item and is empty until one is set. After accept(), showing again
// rebuilds the tree from the edited network and drops the choice.
TEST_F(FindComputerFormTest, TheChosenNodeIsTheAnswerAndEachShowingWalksAgain)
{
    showAndWait();
    EXPECT_EQ(form.chosenText(), std::nullopt);
    form.TreeTreeRes()->setCurrentItem(form.TreeTreeRes()->topLevelItem(0));
    EXPECT_EQ(form.chosenText(), "My network");
    form.TreeTreeRes()->setCurrentItem(find("PEER"));
    EXPECT_EQ(form.chosenText(), "PEER");
    form.TreeTreeRes()->setCurrentItem(find("pub"));
    EXPECT_EQ(form.chosenText(), "pub");
    form.accept();

    // Drops QOVTEST's second batch, which held \\LAPTOP.
    network.containers["QOVTEST"].pop_back(); // the laptop left the network
    showAndWait();
    EXPECT_NE(find("PEER"), nullptr);
    EXPECT_EQ(find("LAPTOP"), nullptr);
    EXPECT_EQ(form.chosenText(), std::nullopt);
}

// The gate stalls the top-level opening. Removing the "" key then makes that opening return
// nullptr, so nothing is added below the root.
TEST_F(FindComputerFormTest, AnswersWhileTheWalkWaitsAndARefusingNetworkLeavesTheRootAlone)
{
    std::promise<void> release;
    network.gate = release.get_future().share();
    network.containers.erase("");
    QSignalSpy finished(&form, &TFindComputerForm::browseFinished);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Gives the form time to start the walk, which then blocks on the gate.
    QTest::qWait(50);
    EXPECT_TRUE(form.isBrowsing());
    EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
    ASSERT_EQ(form.TreeTreeRes()->topLevelItemCount(), 1);
    form.TreeTreeRes()->setCurrentItem(form.TreeTreeRes()->topLevelItem(0));
    EXPECT_EQ(form.chosenText(), "My network") << "the user may choose while the walk runs";

    // Releases the blocked top-level opening so the walk can end.
    release.set_value();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(form.isBrowsing());
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(describe(form.TreeTreeRes()->topLevelItem(0)), QStringList{"My network/3"});
}

// The failure is placed at the top, then one level down, to check that nodes found before the
// throw stay in the tree.
TEST_F(FindComputerFormTest, AWalkThatFailsOnItsThreadSaysSoInTheWindowAndKeepsWhatItFound)
{
    struct Case
    {
        QString failing;
        QStringList tree;
    };
    const Case cases[] = {
        {"", {"My network/3"}},
        {"Windows Network", {"My network/3", "  Windows Network/2"}},
    };
    // The same form is reused for both cases, and reject() closes it between them so the next
    // showAndWait shows it afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing.toStdString());
        network.failing = c.failing;
        showAndWait();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isBrowsing());
        EXPECT_EQ(describe(form.TreeTreeRes()->topLevelItem(0)), c.tree);
        QStringList shown;
        // Gathers every visible, non-empty label, so the check does not depend on which label
        // holds the message.
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label->text();
        EXPECT_TRUE(shown.contains("The network can't be browsed: Could not determine network interfaces."))
            << shown.join(" | ").toStdString();
        form.reject();
    }
    // A walk that works again clears the message.
    network.failing.reset();
    showAndWait();
    EXPECT_NE(find("PEER"), nullptr);
    for (const QLabel* label : form.findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text().contains("browsed")) << label->text().toStdString();
}

// The form is rejected while the top-level opening is still blocked. The walk still emits
// browseFinished once released, but \\LATE must not reach the tree.
TEST(FindComputerForm, ClosingStopsTheWalkAndItsLateNodesAreDropped)
{
    QTemporaryDir dir;
    FakeNetwork network;
    std::promise<void> release;
    network.gate = release.get_future().share();
    network.containers[""] = {std::vector{entry("\\\\LATE", NetResource::Server, NetResource::Connectable)}};
    TFindComputerForm form{dir.filePath("org_logo.bmp"), network.factory(), {}};
    QSignalSpy finished(&form, &TFindComputerForm::browseFinished);
    form.show();
    form.reject();
    release.set_value();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(form.TreeTreeRes()->topLevelItem(0)->childCount(), 0);
}

} // namespace
