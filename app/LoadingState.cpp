/*
 * Gives the window its loading look for the lifetime of one object. The constructor disables
 * commands, writes the panel and adds a progress bar, and a timer polls the load every 50 ms. The
 * destructor removes the bar, clears the panel and re-enables the commands.
 */
#include "app/LoadingState.h"

#include "model/DatabaseLoad.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kProgressInterval = 50; // ms
constexpr int kSteps = 1000;

} // namespace

const QString LoadingState::Text = QStringLiteral("Loading…");

LoadingState::LoadingState(QStatusBar& bar, QLabel& panel, const DatabaseLoad& load, const QList<QAction*>& commands)
    : m_panel(panel), m_load(load), m_progress(new QProgressBar(&bar))
{
    // Only commands that were enabled are disabled and remembered, so the destructor never enables
    // one that was already off.
    for (QAction* command : commands) {
        if (command->isEnabled()) {
            command->setEnabled(false);
            m_disabled << command;
        }
    }
    m_panel.setText(Text);
    m_progress->setObjectName(QStringLiteral("LoadProgress"));
    m_progress->setAccessibleName(QStringLiteral("Loading the data"));
    m_progress->setRange(0, kSteps);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(160);
    bar.addPermanentWidget(m_progress);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &LoadingState::showProgress);
    timer->start(kProgressInterval);
}

LoadingState::~LoadingState()
{
    delete m_progress;
    m_panel.clear();
    for (const QPointer<QAction>& command : m_disabled) {
        if (command)
            command->setEnabled(true);
    }
}

void LoadingState::showProgress()
{
    const qint64 total = m_load.bytesTotal();
    // A total not above zero skips the update and leaves the bar at 0. Otherwise, 3,000 of 12,000
    // bytes gives 3,000 * 1000 / 12,000 = 250 of 1000 steps.
    if (total > 0)
        m_progress->setValue(int(m_load.bytesRead() * kSteps / total));
}
