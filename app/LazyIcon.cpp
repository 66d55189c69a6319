/*
 * Wraps a maker function in an icon engine so that the real QIcon is built only on the first
 * paint, pixmap or size query. Every such call then forwards to that built icon. The engine
 * reports a picture without building one.
 */
#include "app/LazyIcon.h"

#include <QIconEngine>
#include <utility>

namespace {

class MadeWhenDrawn : public QIconEngine
{
public:
    explicit MadeWhenDrawn(std::function<QIcon()> make) : m_make(std::move(make)) {}

    QIconEngine* clone() const override { return new MadeWhenDrawn(*this); }
    QString key() const override { return QStringLiteral("MadeWhenDrawn"); }
    // Every icon made this way has a picture; making it to find out would undo the point.
    bool isNull() override { return false; }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    const QIcon& icon()
    {
        // std::exchange empties m_make before the call, so the maker runs at most once per engine
        // and its captures are released. An engine cloned before its first use carries the maker
        // too and builds its own picture.
        if (m_make)
            m_icon = std::exchange(m_make, {})();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

QIcon iconMadeWhenDrawn(std::function<QIcon()> make)
{
    return QIcon(new MadeWhenDrawn(std::move(make)));
}
