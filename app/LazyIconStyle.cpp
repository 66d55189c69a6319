#include "app/LazyIconStyle.h"

#include "app/PictureTable.h"

#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

class LookedUpWhenDrawn : public QIconEngine
{
public:
    explicit LookedUpWhenDrawn(std::function<QIcon()> lookUp) : m_lookUp(std::move(lookUp)) {}

    QIconEngine* clone() const override { return new LookedUpWhenDrawn(*this); }
    QString key() const override { return QStringLiteral("LookedUpWhenDrawn"); }
    // A style's standard icon always has a picture; asking the theme here would undo the point.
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
        if (m_lookUp)
            m_icon = std::exchange(m_lookUp, {})();
        return m_icon;
    }

    std::function<QIcon()> m_lookUp;
    QIcon m_icon;
};

} // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ArrowLeft)
        return PictureTable::themePicture("actions/go-previous");
    if (standardIcon == SP_ArrowRight)
        return PictureTable::themePicture("actions/go-next");
    // Kept for later: the option's common part (styles read no more for a standard icon), and
    // the style and the widget only while they exist.
    const std::optional<QStyleOption> kept = option ? std::optional<QStyleOption>(*option) : std::nullopt;
    const QPointer<QStyle> base(baseStyle());
    const QPointer<QWidget> asking(const_cast<QWidget*>(widget));
    return QIcon(new LookedUpWhenDrawn([base, standardIcon, kept, asking] {
        return base ? base->standardIcon(standardIcon, kept ? &*kept : nullptr, asking.data()) : QIcon();
    }));
}
