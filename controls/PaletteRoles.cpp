/*
 * Keeps a widget's colours tied to other roles of the application palette. A PaletteFollower,
 * owned by the widget, applies a colouring function at once. It applies it again each time the
 * widget receives an application palette change, so the roles follow light, dark or high-contrast
 * themes.
 */
#include "controls/PaletteRoles.h"

#include "platform/Colours.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <functional>
#include <vector>

namespace controls {

namespace {

// Sets the colours now and again whenever the application's palette changes.
class PaletteFollower : public QObject
{
public:
    // Parented to the widget, so it is deleted with the widget. Each call adds a follower of its
    // own.
    PaletteFollower(QWidget& widget, std::function<void(QPalette&, const QPalette&)> colour)
        : QObject(&widget), m_widget(widget), m_colour(std::move(colour))
    {
        apply();
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::ApplicationPaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        // The colouring starts from the widget's current palette, so roles it does not set keep
        // their values.
        QPalette palette = m_widget.palette();
        m_colour(palette, QGuiApplication::palette());
        m_widget.setPalette(palette);
    }

    QWidget& m_widget;
    std::function<void(QPalette&, const QPalette&)> m_colour;
};

} // namespace

void takeColours(QWidget& widget, std::initializer_list<RoleFrom> roles)
{
    // The roles are copied into a vector, because an initializer_list's array does not live past
    // this call.
    new PaletteFollower(widget, [taken = std::vector<RoleFrom>(roles)](QPalette& palette, const QPalette& desktop) {
        for (const RoleFrom& role : taken) {
            palette.setColor(QPalette::Active, role.role, desktop.color(QPalette::Active, role.from));
            palette.setColor(QPalette::Inactive, role.role, desktop.color(QPalette::Inactive, role.from));
            palette.setColor(QPalette::Disabled, role.role, desktop.color(QPalette::Disabled, role.from));
        }
    });
}

void keepReadable(QWidget& widget, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole)
{
    new PaletteFollower(widget, [textRole, backgroundRole](QPalette& palette, const QPalette& desktop) {
        // Setting the colour with no group sets WindowText in all three colour groups at once.
        palette.setColor(QPalette::WindowText,
                         platform::Colours::readableOn(desktop.color(textRole), desktop.color(backgroundRole)));
    });
}

} // namespace controls
