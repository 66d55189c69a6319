#pragma once

#include "addressbook/NetworkWalk.h"
#include "addressbook/SidePanelForm.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Shows the network as a tree so that the user can pick a computer name. The tree is built
// afresh at every showing by a walk on its own thread: nodes appear in the walk's order as they
// are found, and the window answers meanwhile (a slow or unreachable computer holds only its
// own branch).
class TFindComputerForm : public SidePanelForm
{
    Q_OBJECT
public:
    using EnumeratorFactory = std::function<std::unique_ptr<platform::NetworkEnumerator>()>;
    // The node's image index in ImageList1.
    static constexpr int ImageRole = Qt::UserRole;

    // makeEnumerator is called on the walk's thread, once per walk. images: the nine pictures
    // of ImageList1.
    TFindComputerForm(const QString& picturePath, EnumeratorFactory makeEnumerator, QList<QIcon> images,
                      QWidget* parent = nullptr);
    ~TFindComputerForm() override;

    QTreeWidget* TreeTreeRes() const { return m_TreeTreeRes; }
    // Says why the latest walk could not go on; hidden when nothing failed.
    QLabel* problemLabel() const { return m_problem; }
    const QList<QIcon>& ImageList1() const { return m_images; }
    bool isBrowsing() const { return m_browsing; }
    // The text of the selected node; nullopt when none is selected.
    std::optional<QString> chosenText() const;

    void BrowseNetwork();

public Q_SLOTS:
    void done(int result) override;

Q_SIGNALS:
    // The walk of the latest showing has ended.
    void browseFinished();

protected:
    void FormShow() override;

private:
    struct Walk
    {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> stop;
    };

    void startWalk();
    void stopWalk();
    void addNode(int generation, const NetworkWalk::Node& node);
    // problem: empty when the walk ended normally.
    void walkFinished(int generation, const QString& problem);

    EnumeratorFactory m_makeEnumerator;
    QList<QIcon> m_images;
    QTreeWidget* m_TreeTreeRes;
    QLabel* m_problem;
    QHash<int, QTreeWidgetItem*> m_nodes;
    std::map<int, Walk> m_walks;
    int m_generation = 0;
    bool m_browsing = false;
};
