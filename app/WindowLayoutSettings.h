#pragma once

#include "app/SplitterPanel.h"

#include <QWidget>

// The values kept between runs; the defaults are those of a first run.
struct WindowLayout
{
    int width = 600;
    int height = 400;
    int left = 10;
    int top = 10;
    int noteRichViewHeight = 150;
    int uncompletedPanelHeight = 150;
    int clockPanelWidth = 200;
    int winState = 2; // 0 normal, 1 minimised, 2 maximised
};

// The main window's size, position, state and panel sizes, in the settings group "Option"
// of organisation "Qov", application "Qov Organizer", each value a decimal string.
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
    void applyBounds(const WindowLayout& layout);
    void applyWindowState(int winState);
    int currentWinState() const;

    QWidget& m_window;
    SplitterPanel m_noteRichView;
    SplitterPanel m_uncompletedPanel;
    SplitterPanel m_clockPanel;
};
