/*
 * Fills a network tree from a walk on a background thread and lets the user pick a node's text.
 * Each BrowseNetwork flags the running walk to stop, clears the tree and starts a new walk under a
 * fresh generation number. The walk's thread posts addNode and walkFinished back to the window as
 * queued calls that carry that number, and calls from an older generation are dropped, so a walk
 * still winding down cannot add to the new tree. Every walk thread stays in m_walks until its
 * walkFinished joins it, or until the destructor stops and joins the ones that remain.
 */
#include "addressbook/TFindComputerForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TFindComputerForm::TFindComputerForm(const QString& picturePath, EnumeratorFactory makeEnumerator, QList<QIcon> images,
                                     QWidget* parent)
    : SidePanelForm(QStringLiteral("FindComputerForm"), QStringLiteral("Find Computer"), picturePath, true, parent),
      m_makeEnumerator(std::move(makeEnumerator)), m_images(std::move(images))
{
    addHeading(QStringLiteral("Find Computer"));
    m_TreeTreeRes = new QTreeWidget(area()->parentWidget());
    m_TreeTreeRes->setObjectName(QStringLiteral("TreeTreeRes"));
    m_TreeTreeRes->setAccessibleName(QStringLiteral("Network"));
    m_TreeTreeRes->setHeaderHidden(true);
    m_TreeTreeRes->setMinimumSize(248, 161);
    m_TreeTreeRes->setIndentation(19);
    m_TreeTreeRes->setIconSize(QSize(16, 16));
    m_TreeTreeRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_TreeTreeRes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_TreeTreeRes->setMouseTracking(true); // hot tracking
    // Hidden until BrowseNetwork has put the root in; the problem label stays hidden until a walk
    // fails.
    m_TreeTreeRes->setVisible(false);
    area()->addWidget(m_TreeTreeRes, 1);
    m_problem = new QLabel(area()->parentWidget());
    m_problem->setObjectName(QStringLiteral("ProblemLabel"));
    m_problem->setAccessibleName(QStringLiteral("Network problem"));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_problem->setVisible(false);
    area()->addWidget(m_problem);
    fixSize();
}

TFindComputerForm::~TFindComputerForm()
{
    // Every walk still listed has not had its walkFinished handled yet; each one is flagged, not
    // only the latest, so each join waits only until that walk sees its flag.
    for (auto& [generation, walk] : m_walks) {
        *walk.stop = true;
        walk.thread.join();
    }
}

std::optional<QString> TFindComputerForm::chosenText() const
{
    // Single selection, so there is at most one item, and its column 0 text is the name shown.
    const QList<QTreeWidgetItem*> selected = m_TreeTreeRes->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.front()->text(0);
}

void TFindComputerForm::FormShow()
{
    BrowseNetwork();
}

void TFindComputerForm::BrowseNetwork()
{
    // The busy pointer, not a blocking one: the window still answers while the walk runs.
    setCursor(Qt::BusyCursor);
    // Only flags the current walk. Its thread is joined later in walkFinished, so showing the
    // window again does not wait for a slow walk.
    stopWalk();
    m_TreeTreeRes->clear();
    // The id map must be emptied along with the tree, or addNode would hang new nodes on deleted
    // items.
    m_nodes.clear();
    m_problem->clear();
    m_problem->setVisible(false);
    auto* root = new QTreeWidgetItem(m_TreeTreeRes, {QStringLiteral("My network")});
    root->setData(0, ImageRole, int(NetworkWalk::RootImage));
    root->setIcon(0, m_images.value(NetworkWalk::RootImage));
    root->setExpanded(true);
    // Registered under RootNode so that the walk's first-level nodes, whose parent is RootNode,
    // find it.
    m_nodes.insert(NetworkWalk::RootNode, root);
    // Shown at once, so that the nodes appear as they are found.
    m_TreeTreeRes->setVisible(true);
    startWalk();
}

void TFindComputerForm::startWalk()
{
    // The number tags this walk's queued calls. For example, a second showing raises m_generation
    // from 1 to 2, so calls still arriving from walk 1 are ignored by addNode and only reap the
    // thread in walkFinished.
    const int generation = ++m_generation;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_browsing = true;
    // The enumerator is made, used and destroyed on the walk's thread; the window hears of its
    // nodes and its end through queued calls only.
    std::thread thread([this, generation, stop, make = m_makeEnumerator] {
        QString problem;
        try {
            // With no factory, or with a factory that returns nothing, no node is added.
            // walkFinished is still posted with an empty problem, so the cursor is reset and
            // browseFinished is emitted.
            if (std::unique_ptr<platform::NetworkEnumerator> enumerator = make ? make() : nullptr) {
                NetworkWalk walk(
                    *enumerator,
                    [this, generation](const NetworkWalk::Node& node) {
                        // The node is copied into the queued call, which runs later on the
                        // window's thread.
                        QMetaObject::invokeMethod(
                            this, [this, generation, node] { addNode(generation, node); }, Qt::QueuedConnection);
                    },
                    *stop);
                walk.EnumerateContainer(NetworkWalk::RootNode, NetworkWalk::ScopeGlobalNet, nullptr,
                                        NetworkWalk::TypeDiskAndPrint);
            }
        } catch (const std::exception& error) {
            problem = QString::fromLocal8Bit(error.what());
        } catch (...) {
            problem = QStringLiteral("unknown error");
        }
        // Posted after both a normal end and a caught exception, so each walk posts exactly one
        // walkFinished.
        QMetaObject::invokeMethod(
            this, [this, generation, problem] { walkFinished(generation, problem); }, Qt::QueuedConnection);
    });
    // The queued walkFinished cannot run before this line, because it waits for the window's event
    // loop. It finds this thread by generation even after a newer walk has taken over.
    m_walks.emplace(generation, Walk{std::move(thread), std::move(stop)});
}

void TFindComputerForm::stopWalk()
{
    if (auto current = m_walks.find(m_generation); current != m_walks.end())
        *current->second.stop = true;
}

void TFindComputerForm::addNode(int generation, const NetworkWalk::Node& node)
{
    // A node from a stale walk.
    if (generation != m_generation)
        return;
    // A node whose parent is not in the map is skipped. Because it is never registered, its whole
    // subtree is skipped too.
    QTreeWidgetItem* parent = m_nodes.value(node.parent);
    if (!parent)
        return;
    auto* item = new QTreeWidgetItem(parent, {node.text});
    item->setData(0, ImageRole, node.image);
    item->setIcon(0, m_images.value(node.image));
    m_nodes.insert(node.id, item);
}

void TFindComputerForm::walkFinished(int generation, const QString& problem)
{
    // Joined and removed whatever the generation, so threads of superseded walks do not pile up.
    if (auto walk = m_walks.find(generation); walk != m_walks.end()) {
        walk->second.thread.join(); // it has nothing left to do but return
        m_walks.erase(walk);
    }
    // The cursor, m_browsing and the signal belong to the latest walk only.
    if (generation != m_generation)
        return;
    m_browsing = false;
    unsetCursor();
    if (!problem.isEmpty()) {
        // The tree keeps what was found before the failure.
        m_problem->setText(QStringLiteral("The network can't be browsed: %1.").arg(problem));
        m_problem->setAccessibleDescription(m_problem->text());
        m_problem->setVisible(true);
    }
    Q_EMIT browseFinished();
}

void TFindComputerForm::done(int result)
{
    // The walk is only flagged. Its thread is joined when its walkFinished arrives, or in the
    // destructor, and m_browsing stays true until that walkFinished comes.
    stopWalk();
    unsetCursor();
    SidePanelForm::done(result);
}
