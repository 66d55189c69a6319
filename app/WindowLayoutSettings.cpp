#include "app/WindowLayoutSettings.h"

#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "platform/Settings.h"

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <utility>

namespace {

// The names are those the layout has always been stored under, misspellings included.
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Heigth");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kNoteRichViewHeight = QStringLiteral("NoteRichViewHeight");
const QString kUncompletedPanelHeight = QStringLiteral("UncopletedPanelHeight");
const QString kClockPanelWidth = QStringLiteral("ClockPanelWidth");
const QString kWinState = QStringLiteral("WinState");

// The values of a first run.
constexpr QRect kDefaultBounds(10, 10, 600, 400);
constexpr int kDefaultNoteRichViewHeight = 150;
constexpr int kDefaultUncompletedPanelHeight = 150;
constexpr int kDefaultClockPanelWidth = 200;
constexpr int kDefaultWinState = 2; // 0 normal, 1 minimised, 2 maximised

int readNumber(const platform::Settings& settings, const QString& name, int fallback)
{
    bool ok = false;
    const int value = settings.value(name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// A panel can't be less than nothing.
int readExtent(const platform::Settings& settings, const QString& name, int fallback)
{
    const int extent = readNumber(settings, name, fallback);
    return extent < 0 ? fallback : extent;
}

void writeNumber(platform::Settings& settings, const QString& name, int value)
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

QRect readBounds(const platform::Settings& settings)
{
    const int width = readNumber(settings, kWidth, kDefaultBounds.width());
    const int height = readNumber(settings, kHeight, kDefaultBounds.height());
    const int left = readNumber(settings, kLeft, kDefaultBounds.left());
    const int top = readNumber(settings, kTop, kDefaultBounds.top());
    return QRect(left, top, width, height);
}

// No state outside 0 to 2 reaches the window.
int readWinState(const platform::Settings& settings)
{
    const int winState = readNumber(settings, kWinState, kDefaultWinState);
    return winState >= 0 && winState <= 2 ? winState : kDefaultWinState;
}

} // namespace

WindowLayoutSettings::WindowLayoutSettings(platform::Settings& settings, QWidget& window, QWidget& noteRichView,
                                           QWidget& uncompletedPanel, QWidget& clockPanel)
    : m_settings(settings), m_window(window), m_noteRichView(noteRichView, Qt::Vertical),
      m_uncompletedPanel(uncompletedPanel, Qt::Vertical), m_clockPanel(clockPanel, Qt::Horizontal)
{
    m_window.installEventFilter(this);
}

void WindowLayoutSettings::LoadSettings()
{
    // Applied before the first showing, the layout stays as the user may already see it.
    if (std::exchange(m_placed, false))
        return;
    const platform::Settings& settings = m_settings;
    applyBounds(readBounds(settings));
    m_noteRichView.setExtent(readExtent(settings, kNoteRichViewHeight, kDefaultNoteRichViewHeight));
    m_uncompletedPanel.setExtent(readExtent(settings, kUncompletedPanelHeight, kDefaultUncompletedPanelHeight));
    m_clockPanel.setExtent(readExtent(settings, kClockPanelWidth, kDefaultClockPanelWidth));
    applyWindowState(readWinState(settings));
}

void WindowLayoutSettings::placeWindow()
{
    LoadSettings();
    m_placed = true;
}

// A size too small to use gives the default size, one larger than every screen is cut to the
// largest; a window that can't be reached on any screen goes back to the default place.
void WindowLayoutSettings::applyBounds(QRect bounds)
{
    if (bounds.width() < kMinimumSize.width() || bounds.height() < kMinimumSize.height())
        bounds.setSize(kDefaultBounds.size());
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->availableGeometry().size());
    if (largest.isValid())
        bounds.setSize(bounds.size().boundedTo(largest));
    if (!reachable(bounds) && QGuiApplication::primaryScreen())
        bounds.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + kDefaultBounds.topLeft());
    m_outerBounds = bounds;
    placeFrame();
}

namespace {

// The frame around the window; empty until the window manager has framed it.
QMargins frameMargins(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

void WindowLayoutSettings::placeFrame()
{
    const QMargins frame = frameMargins(m_window);
    m_frameUnknown = frame.isNull();
    // The window manager frames the window when it is first shown; it is placed again then.
    if (m_frameUnknown && m_window.windowHandle())
        m_window.windowHandle()->installEventFilter(this);
    m_window.resize(m_outerBounds.size().shrunkBy(frame));
    m_window.move(m_outerBounds.topLeft());
}

// Once the window manager has framed the window (seen when it is first shown, exposed, moved
// or resized), it is placed again so that the frame has the stored bounds; a window that starts
// maximised gets them when it is first restored.
bool WindowLayoutSettings::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_frameUnknown && watched == &m_window && type == QEvent::Show && m_window.windowHandle())
        m_window.windowHandle()->installEventFilter(this);
    const bool mayBeFramed = watched == m_window.windowHandle()
                                 ? type == QEvent::Expose
                                 : type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
    if (m_frameUnknown && mayBeFramed && currentWinState() == 0 && m_window.isVisible() &&
        !frameMargins(m_window).isNull())
        placeFrame();
    return QObject::eventFilter(watched, event);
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
    platform::Settings& settings = m_settings;
    const int winState = currentWinState();
    if (winState == 0) {
        const QRect outer = m_window.frameGeometry();
        writeNumber(settings, kWidth, outer.width());
        writeNumber(settings, kHeight, outer.height());
        writeNumber(settings, kLeft, outer.x());
        writeNumber(settings, kTop, outer.y());
    }
    writeNumber(settings, kWinState, winState);
    writeNumber(settings, kNoteRichViewHeight, m_noteRichView.extent());
    writeNumber(settings, kUncompletedPanelHeight, m_uncompletedPanel.extent());
    writeNumber(settings, kClockPanelWidth, m_clockPanel.extent());
    try {
        settings.save();
    } catch (const platform::FileWriteError& error) {
        throw platform::OrganizerError(QStringLiteral("Can't save the window layout to \"%1\": %2")
                                           .arg(QDir::toNativeSeparators(error.path()), error.cause()));
    }
}
