#include "app/LazyIconStyle.h"

#include "app/LazyIcon.h"
#include "app/PictureTable.h"

#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <optional>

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
    return iconMadeWhenDrawn([base, standardIcon, kept, asking] {
        return base ? base->standardIcon(standardIcon, kept ? &*kept : nullptr, asking.data()) : QIcon();
    });
}
