#pragma once

#include "app/SplitterPanel.h"

#include <QWidget>

namespace platform {
class Settings;
}

// The main window's size, position, state and panel sizes in the settings, each value a decimal string.
// Size and position are the outer ones, frame included. The frame the window manager adds is
// known only once the window is shown, so the window is placed first by its frame's corner with
// its size as a guess, and sized again as soon as the frame is known.
class WindowLayoutSettings : public QObject
{
public:
    WindowLayoutSettings(platform::Settings& settings, QWidget& window, QWidget& noteRichView,
                         QWidget& uncompletedPanel, QWidget& clockPanel);

    // Restores the stored layout; missing or unreadable values give the defaults, and values
    // no window could use are replaced so that the window is usable and on a screen.
    void LoadSettings();
    // The stored layout, applied before the window is first shown; the next LoadSettings then
    // leaves the window as it is.
    void placeWindow();
    // Stores the layout; size and position only from the normal state, so a maximised window
    // keeps its last normal bounds. Raises OrganizerError when the values can't be written.
    void SaveSettings();

    // The smallest stored size taken as it stands.
    static constexpr QSize kMinimumSize{200, 150};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyBounds(QRect bounds);
    // Puts the frame on the outer bounds, with the frame's size as far as it is known.
    void placeFrame();
    void applyWindowState(int winState);
    int currentWinState() const;

    platform::Settings& m_settings;
    QWidget& m_window;
    QRect m_outerBounds;
    bool m_frameUnknown = false;
    bool m_placed = false;
    SplitterPanel m_noteRichView;
    SplitterPanel m_uncompletedPanel;
    SplitterPanel m_clockPanel;
};
