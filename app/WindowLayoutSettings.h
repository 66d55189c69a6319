#pragma once

#include "app/SplitterPanel.h"

#include <QWidget>

// The main window's size, position, state and panel sizes, in the settings group "Option"
// of organisation "Qov", application "Qov Organizer", each value a decimal string.
// The size is the window's own, without the frame the window manager adds (known only once the
// window is shown, so an outer size would grow the window by its frame at every start); the
// position is that of the frame. Both are what resize() and move() take.
class WindowLayoutSettings
{
public:
    WindowLayoutSettings(QWidget& window, QWidget& noteRichView, QWidget& uncompletedPanel, QWidget& clockPanel);

    // Restores the stored layout; missing or unreadable values give the defaults, and values
    // no window could use are replaced so that the window is usable and on a screen.
    void LoadSettings();
    // Stores the layout; size and position only from the normal state, so a maximised window
    // keeps its last normal bounds. Raises OrganizerError when the values can't be written.
    void SaveSettings();

    // The smallest stored size taken as it stands.
    static constexpr QSize kMinimumSize{200, 150};

private:
    void applyBounds(QRect bounds);
    void applyWindowState(int winState);
    int currentWinState() const;

    QWidget& m_window;
    SplitterPanel m_noteRichView;
    SplitterPanel m_uncompletedPanel;
    SplitterPanel m_clockPanel;
};
