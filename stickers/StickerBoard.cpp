#include "stickers/StickerBoard.h"

#include "model/RecordIdentity.h"
#include "stickers/TSticker.h"

#include <QMouseEvent>
#include <QRegion>
#include <algorithm>

namespace {

// Stickers this far outside the visible part are already shown, so scrolling finds them ready.
constexpr int kSightMargin = 256;
// The covered part is tracked as a region of at most this many rectangles; beyond it stickers
// are shown even when covered, which costs painting but never hides one that can be seen.
constexpr int kCoverRects = 64;
constexpr int kLimit = QWIDGETSIZE_MAX;

// Geometry read from a file is held to what a widget can take.
QRect safeGeometry(const StickerRecord& record)
{
    return {std::clamp(record.Left, -kLimit, kLimit), std::clamp(record.Top, -kLimit, kLimit),
            std::clamp(record.Width, 0, kLimit), std::clamp(record.Height, 0, kLimit)};
}

} // namespace

StickerBoard::StickerBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StickerBoard"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_sightTimer.setSingleShot(true);
    m_sightTimer.setInterval(0);
    connect(&m_sightTimer, &QTimer::timeout, this, &StickerBoard::showStickersInSight);
}

TSticker* StickerBoard::newSticker(std::size_t position, const StickerRecord& record)
{
    auto* sticker = new TSticker(this);
    connect(sticker, &TSticker::entered, this, &StickerBoard::stickerEntered);
    m_stickers.insert(m_stickers.begin() + std::ptrdiff_t(position), sticker);
    sticker->setCaption(record.Caption);
    sticker->setBodyText(record.Text.join(QLatin1Char('\n')));
    // A sticker stored smaller than its caption is shown at that least size, so it can be found.
    QRect geometry = safeGeometry(record);
    geometry.setSize(geometry.size().expandedTo(sticker->minimumSizeHint()));
    sticker->setGeometry(geometry);
    sticker->setColor(record.Color);
    sticker->setIdentity(record.UID, record.LastModified);
    return sticker;
}

TSticker* StickerBoard::createSticker()
{
    StickerRecord record;
    record.Width = TSticker::DefaultWidth;
    record.Height = TSticker::DefaultHeight;
    record.Color = platform::Colours::clBtnFace;
    record.UID = RecordIdentity::newUid();
    return insertSticker(int(m_stickers.size()), record);
}

TSticker* StickerBoard::insertSticker(int position, const StickerRecord& record)
{
    const auto at = std::size_t(std::clamp(position, 0, int(m_stickers.size())));
    TSticker* sticker = newSticker(at, record);
    // Drawn under those after it in the order, as the next start layers them.
    if (at + 1 < m_stickers.size())
        sticker->stackUnder(m_stickers[at + 1]);
    sticker->show();
    grow(sticker->geometry());
    scheduleSight();
    return sticker;
}

TSticker* StickerBoard::find(const QString& uid) const
{
    const auto found = std::find_if(m_stickers.begin(), m_stickers.end(),
                                    [&uid](const TSticker* sticker) { return sticker->uid() == uid; });
    return found == m_stickers.end() ? nullptr : *found;
}

int StickerBoard::position(const TSticker* sticker) const
{
    const auto found = std::find(m_stickers.begin(), m_stickers.end(), sticker);
    return found == m_stickers.end() ? -1 : int(found - m_stickers.begin());
}

std::vector<StickerRecord> StickerBoard::stickerRecords() const
{
    std::vector<StickerRecord> records;
    records.reserve(m_stickers.size());
    for (const TSticker* sticker : m_stickers)
        records.push_back(sticker->record());
    return records;
}

void StickerBoard::createStickers(const std::vector<StickerRecord>& records)
{
    m_stickers.reserve(m_stickers.size() + records.size());
    for (const StickerRecord& record : records) {
        TSticker* sticker = newSticker(m_stickers.size(), record);
        // Hidden until it comes into sight: showing the board then shows only those.
        sticker->hide();
    }
    growToFit();
    scheduleSight();
}

void StickerBoard::removeSticker(TSticker* sticker)
{
    const auto found = std::find(m_stickers.begin(), m_stickers.end(), sticker);
    if (found == m_stickers.end())
        return;
    m_stickers.erase(found);
    delete sticker;
    growToFit();
    scheduleSight();
}

void StickerBoard::bringToFront(TSticker* sticker)
{
    const auto found = std::find(m_stickers.begin(), m_stickers.end(), sticker);
    if (found == m_stickers.end())
        return;
    // The order kept is the order drawn, so the next start layers the stickers as they were left.
    std::rotate(found, found + 1, m_stickers.end());
    sticker->raise();
}

void StickerBoard::stickerGeometryChanged()
{
    growToFit();
    scheduleSight();
}

// Stickers may lie beyond the visible part; the scroll box scrolls to them.
void StickerBoard::growToFit()
{
    m_extent = QRect();
    for (const TSticker* sticker : m_stickers)
        m_extent |= sticker->geometry();
    grow(QRect());
}

void StickerBoard::grow(const QRect& rect)
{
    m_extent |= rect;
    // A minimum of the widget size limit itself would read as no minimum.
    setMinimumSize(std::clamp(m_extent.right() + 1, 0, kLimit - 1), std::clamp(m_extent.bottom() + 1, 0, kLimit - 1));
}

QRect StickerBoard::sight() const
{
    const QWidget* viewport = parentWidget();
    const QRect visible = viewport ? QRect(-pos(), viewport->size()) : rect();
    return visible.adjusted(-kSightMargin, -kSightMargin, kSightMargin, kSightMargin);
}

void StickerBoard::scheduleSight()
{
    if (isVisible())
        m_sightTimer.start();
}

void StickerBoard::showStickersInSight()
{
    if (!isVisible())
        return;
    const QRect inSight = sight();
    QRegion covered;
    // From the top sticker down: a sticker wholly under later ones cannot be seen.
    for (auto it = m_stickers.rbegin(); it != m_stickers.rend(); ++it) {
        TSticker* sticker = *it;
        const QRect part = sticker->geometry() & inSight;
        // A sticker that has been used keeps its fields, its focus and its place on screen.
        bool show = sticker->hasFields();
        if (!part.isEmpty() && !(QRegion(part) - covered).isEmpty()) {
            show = true;
            if (covered.rectCount() < kCoverRects)
                covered += part;
        }
        if (show != sticker->isVisible())
            sticker->setVisible(show);
    }
}

void StickerBoard::mouseReleaseEvent(QMouseEvent* event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}

void StickerBoard::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    scheduleSight();
}

void StickerBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleSight();
}

void StickerBoard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The visible part also changes when the scroll box's viewport is resized.
    if (parentWidget() != m_watchedViewport) {
        if (m_watchedViewport)
            m_watchedViewport->removeEventFilter(this);
        m_watchedViewport = parentWidget();
        if (m_watchedViewport)
            m_watchedViewport->installEventFilter(this);
    }
    showStickersInSight();
}

bool StickerBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedViewport && event->type() == QEvent::Resize)
        scheduleSight();
    return QWidget::eventFilter(watched, event);
}
