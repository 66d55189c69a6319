#pragma once

#include "notes/TRichEditForm.h"
#include "platform/ErrorBox.h"
#include "tests/support/PdfPrompts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The note editor on scripted prompts, with a folder for the files it opens and saves.
class RichEditFormFixture : public ::testing::Test
{
protected:
    RichEditFormFixture();
    ~RichEditFormFixture() override;

    // Shows the window as a command does (without its own event loop) and waits until it is up.
    void showForm();
    // Types into the text area as the user does.
    void type(const QString& text);
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QString filePath(const QString& name) const { return folder.filePath(name); }
    QString text() const { return form.Editor()->toPlainText(); }
    QAction* action(const char* name) const { return form.action(QLatin1String(name)); }

    QTemporaryDir folder;
    testsupport::PdfPrompts prompts;
    platform::ErrorBox errors{prompts};
    TRichEditForm form{prompts, errors};
};
