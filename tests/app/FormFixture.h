#pragma once

#include "app/TOrganizerForm.h"
#include "tests/app/FakeTrayIcon.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ViewRows.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The start-up steps follow the window's first paint: shows the window and lets them run.
inline void showStarted(TOrganizerForm& form)
{
    form.show();
    if (!QTest::qWaitFor([&form] { return form.isStarted(); }))
        ADD_FAILURE() << "the start-up steps did not run after the window was shown";
}

// A main window on a temporary data folder with a pinned clock, scripted prompts and a tray.
template <typename Form = TOrganizerForm> class FormFixtureT : public ::testing::Test
{
protected:
    FormFixtureT()
    {
        // Every window starts as on a first run, whatever an earlier test's window stored.
        QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer")).clear();
        auto tray = std::make_unique<FakeTrayIcon>();
        m_tray = tray.get();
        form = std::make_unique<Form>(clock, prompts, platform::DataFolder(dir.path()), std::move(tray));
    }

    FakeTrayIcon& tray() { return *m_tray; }

    QTemporaryDir dir;
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<Form> form;

private:
    FakeTrayIcon* m_tray = nullptr;
};

using FormFixture = FormFixtureT<>;
