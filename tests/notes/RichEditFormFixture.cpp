/*
 * Prepares and ends the editor fixture: prints go to a PDF in the temporary folder, the destructor
 * hides the form with an accepted result, and the helpers show it, type into it and write input
 * files.
 */
#include "RichEditFormFixture.h"

#include <QFile>
#include <QTest>

RichEditFormFixture::RichEditFormFixture()
{
    prompts.pdf = folder.filePath(QStringLiteral("note.pdf"));
}

RichEditFormFixture::~RichEditFormFixture()
{
    // Leaving without the close question.
    form.setResult(QDialog::Accepted);
    form.hide();
}

void RichEditFormFixture::showForm()
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

void RichEditFormFixture::type(const QString& text)
{
    form.Editor()->setFocus();
    // Text is typed line by line with a Return key between lines, so each newline becomes a real
    // paragraph break in the editor.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line > 0)
            QTest::keyClick(form.Editor(), Qt::Key_Return);
        QTest::keyClicks(form.Editor(), lines[line]);
    }
}

QString RichEditFormFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A failed open or a short write records a failure; the path is returned either way.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}
