#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class DatabaseLoad;
class QAction;
class QLabel;
class QProgressBar;
class QStatusBar;

// What the window shows while its files are read: "Loading…" in the status bar with a bar that
// follows the bytes read, and the commands that act on the data disabled, so that nothing is
// done to lists that are still empty. Ends, giving the commands back, when destroyed.
class LoadingState : public QObject
{
public:
    LoadingState(QStatusBar& bar, QLabel& panel, const DatabaseLoad& load, const QList<QAction*>& commands);
    ~LoadingState() override;

    static const QString Text;

private:
    void showProgress();

    QLabel& m_panel;
    const DatabaseLoad& m_load;
    QProgressBar* m_progress;
    // The commands this state disabled; a page may have removed one meanwhile.
    QList<QPointer<QAction>> m_disabled;
};
