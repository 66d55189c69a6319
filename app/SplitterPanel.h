#pragma once

#include <QObject>
#include <QPointer>

class QSplitter;
class QWidget;

// A panel whose extent (height in a vertical splitter, width in a horizontal one, its own
// size elsewhere) is set from the stored layout. A splitter on a page not yet shown has no
// size to divide, so the extent waits until the splitter is laid out.
class SplitterPanel : public QObject
{
public:
    explicit SplitterPanel(QWidget& panel, Qt::Orientation extentDirection);

    void setExtent(int extent);
    // The panel's current extent, or the one still waiting to be applied.
    int extent() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool apply();
    QSplitter* splitter() const;

    QWidget& m_panel;
    Qt::Orientation m_direction;
    int m_pending = -1;
};
