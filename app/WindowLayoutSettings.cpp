#include "app/WindowLayoutSettings.h"

#include "platform/ErrorBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {

QSettings openSettings()
{
    return QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"));
}

// The names are those the layout has always been stored under, misspellings included.
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Heigth");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kNoteRichViewHeight = QStringLiteral("NoteRichViewHeight");
const QString kUncompletedPanelHeight = QStringLiteral("UncopletedPanelHeight");
const QString kClockPanelWidth = QStringLiteral("ClockPanelWidth");
const QString kWinState = QStringLiteral("WinState");

int readNumber(const QSettings& settings, const QString& name, int fallback)
{
    bool ok = false;
    const int value = settings.value(name).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void writeNumber(QSettings& settings, const QString& name, int value)
{
    settings.setValue(name, QString::number(value));
}

// Enough of the window's top strip (where the title bar is) on some screen to grab it.
bool reachable(const QRect& bounds)
{
    const QRect titleStrip(bounds.left(), bounds.top(), bounds.width(), 30);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = titleStrip & screen->availableGeometry();
        if (visible.width() >= 50 && visible.height() >= 10)
            return true;
    }
    return false;
}

} // namespace

WindowLayoutSettings::WindowLayoutSettings(QWidget& window, QWidget& noteRichView, QWidget& uncompletedPanel,
                                           QWidget& clockPanel)
    : m_window(window), m_noteRichView(noteRichView, Qt::Vertical), m_uncompletedPanel(uncompletedPanel, Qt::Vertical),
      m_clockPanel(clockPanel, Qt::Horizontal)
{
}

void WindowLayoutSettings::LoadSettings()
{
    QSettings settings = openSettings();
    settings.beginGroup(QStringLiteral("Option"));
    const WindowLayout defaults;
    WindowLayout layout;
    layout.width = readNumber(settings, kWidth, defaults.width);
    layout.height = readNumber(settings, kHeight, defaults.height);
    layout.left = readNumber(settings, kLeft, defaults.left);
    layout.top = readNumber(settings, kTop, defaults.top);
    applyBounds(layout);
    layout.noteRichViewHeight = readNumber(settings, kNoteRichViewHeight, defaults.noteRichViewHeight);
    m_noteRichView.setExtent(layout.noteRichViewHeight < 0 ? defaults.noteRichViewHeight : layout.noteRichViewHeight);
    layout.uncompletedPanelHeight = readNumber(settings, kUncompletedPanelHeight, defaults.uncompletedPanelHeight);
    m_uncompletedPanel.setExtent(layout.uncompletedPanelHeight < 0 ? defaults.uncompletedPanelHeight
                                                                   : layout.uncompletedPanelHeight);
    layout.clockPanelWidth = readNumber(settings, kClockPanelWidth, defaults.clockPanelWidth);
    m_clockPanel.setExtent(layout.clockPanelWidth < 0 ? defaults.clockPanelWidth : layout.clockPanelWidth);
    layout.winState = readNumber(settings, kWinState, defaults.winState);
    applyWindowState(layout.winState >= 0 && layout.winState <= 2 ? layout.winState : defaults.winState);
}

// A size too small to use gives the default size, one larger than every screen is cut to the
// largest; a window that can't be reached on any screen goes back to the default place.
void WindowLayoutSettings::applyBounds(const WindowLayout& layout)
{
    const WindowLayout defaults;
    QSize size(layout.width, layout.height);
    if (size.width() < kMinimumSize.width() || size.height() < kMinimumSize.height())
        size = QSize(defaults.width, defaults.height);
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->availableGeometry().size());
    if (largest.isValid())
        size = size.boundedTo(largest);
    QPoint position(layout.left, layout.top);
    if (!reachable(QRect(position, size)) && QGuiApplication::primaryScreen())
        position =
            QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(defaults.left, defaults.top);
    m_window.resize(size);
    m_window.move(position);
}

void WindowLayoutSettings::applyWindowState(int winState)
{
    static const Qt::WindowState states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    m_window.setWindowState(states[winState]);
}

int WindowLayoutSettings::currentWinState() const
{
    const Qt::WindowStates state = m_window.windowState();
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

void WindowLayoutSettings::SaveSettings()
{
    QSettings settings = openSettings();
    settings.beginGroup(QStringLiteral("Option"));
    const int winState = currentWinState();
    if (winState == 0) {
        writeNumber(settings, kWidth, m_window.width());
        writeNumber(settings, kHeight, m_window.height());
        writeNumber(settings, kLeft, m_window.x());
        writeNumber(settings, kTop, m_window.y());
    }
    writeNumber(settings, kWinState, winState);
    writeNumber(settings, kNoteRichViewHeight, m_noteRichView.extent());
    writeNumber(settings, kUncompletedPanelHeight, m_uncompletedPanel.extent());
    writeNumber(settings, kClockPanelWidth, m_clockPanel.extent());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw platform::OrganizerError(
            QStringLiteral("Can't save the window layout to \"%1\".").arg(settings.fileName()));
}
