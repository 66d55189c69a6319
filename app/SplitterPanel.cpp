#include "app/SplitterPanel.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>
#include <numeric>
#include <utility>

SplitterPanel::SplitterPanel(QWidget& panel, Qt::Orientation extentDirection)
    : m_panel(panel), m_direction(extentDirection)
{
}

QSplitter* SplitterPanel::splitter() const
{
    auto* parent = qobject_cast<QSplitter*>(m_panel.parentWidget());
    return parent && parent->orientation() == m_direction ? parent : nullptr;
}

void SplitterPanel::setExtent(int extent)
{
    m_pending = extent;
    if (!apply())
        m_panel.installEventFilter(this);
}

int SplitterPanel::extent() const
{
    if (m_pending >= 0)
        return m_pending;
    if (QSplitter* parent = splitter())
        return parent->sizes().value(parent->indexOf(&m_panel));
    return m_direction == Qt::Vertical ? m_panel.height() : m_panel.width();
}

// Once the splitter has resized the panel it has space to divide; the panel's extent is set
// after that division is over, as the splitter places its widgets one after the other.
bool SplitterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_pending >= 0) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_pending >= 0 && !apply())
                    m_panel.installEventFilter(this);
            },
            Qt::QueuedConnection);
    }
    return false;
}

namespace {

// The least extent a neighbour of a panel keeps: what it needs, and enough to be seen.
int leastExtent(const QWidget& neighbour, Qt::Orientation direction)
{
    constexpr int seen = 100;
    const QSize needed = neighbour.minimumSizeHint().expandedTo(neighbour.minimumSize());
    return std::max(seen, direction == Qt::Vertical ? needed.height() : needed.width());
}

} // namespace

// The panel takes its extent; its neighbours share the rest in their present proportions.
bool SplitterPanel::apply()
{
    QSplitter* parent = splitter();
    if (!parent) {
        if (m_direction == Qt::Vertical)
            m_panel.resize(m_panel.width(), m_pending);
        else
            m_panel.resize(m_pending, m_panel.height());
        m_pending = -1;
        return true;
    }
    QList<int> sizes = parent->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int index = parent->indexOf(&m_panel);
    if (!parent->isVisible() || total <= 0 || index < 0)
        return false;
    // However large the stored extent, every neighbour stays in sight (the planner grid beside the
    // not-completed list among them).
    int othersLeast = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (i != index)
            othersLeast += leastExtent(*parent->widget(i), m_direction);
    }
    const int extent = std::clamp(std::exchange(m_pending, -1), 0, std::max(0, total - othersLeast));
    const int others = total - sizes[index];
    const int rest = total - extent;
    int given = 0;
    int lastOther = -1;
    for (int i = 0; i < sizes.size(); ++i) {
        if (i == index)
            continue;
        sizes[i] = others > 0 ? int(qint64(sizes[i]) * rest / others) : 0;
        given += sizes[i];
        lastOther = i;
    }
    if (lastOther >= 0)
        sizes[lastOther] += rest - given;
    sizes[index] = extent;
    parent->setSizes(sizes);
    return true;
}
