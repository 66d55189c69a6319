#pragma once

#include <QProxyStyle>

// The desktop's style, but its standard icons are looked up in the icon theme only when they
// are first drawn: the first look-up reads the theme's index and costs milliseconds, and the
// window asks for such icons while it starts (a toolbar's extension button, which shows only
// when the toolbar overflows). The month calendar's arrows come from the theme's files found
// directly, as the commands' pictures do.
class LazyIconStyle : public QProxyStyle
{
public:
    // Takes over the style (the application's own, usually).
    explicit LazyIconStyle(QStyle* desktopStyle) : QProxyStyle(desktopStyle) {}

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
