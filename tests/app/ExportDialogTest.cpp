/*
 * Checks how QtPrompts picks a default suffix for a save-file name. It tests the static
 * filterSuffix on filter strings, the real QFileDialog driven by a timer while saveFileName waits
 * in it, and, through FormFixture, the filter string the Export command hands its prompts.
 */
#include "platform/QtPrompts.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

TEST(QtPromptsFilters, AFilterOfOnePatternGivesItsSuffix)
{
    // Only a filter with exactly one pattern of the form *.ext yields that extension; two
    // patterns, a bare wildcard or no parenthesised pattern give an empty suffix.
    const std::pair<const char*, const char*> cases[] = {
        {"Calendar files (*.ics)", "ics"},
        {"Address book files (*.vcf)", "vcf"},
        {"Calendar and address book files (*.ics *.vcf)", ""},
        {"All files (*)", ""},
        {"Calendar files", ""},
    };
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(platform::QtPrompts::filterSuffix(QLatin1String(filter)), QLatin1String(suffix)) << filter;
}

// The real save dialog: a bare name takes the suffix of the filter chosen in it.
TEST(QtPromptsFilters, TheSaveDialogGivesABareNameTheChosenFiltersSuffix)
{
    QTemporaryDir dir;
    platform::QtPrompts prompts;
    for (const auto& [downs, expected] : {std::pair{0, "out.ics"}, {1, "out.vcf"}}) {
        // The timer fires inside the modal dialog's event loop that saveFileName runs. downs is
        // copied into the capture because C++17 does not allow a structured binding to be captured
        // by name.
        QTimer::singleShot(100, [&dir, downs = downs] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(dir.path());
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // Zero presses keep the first filter (.ics) and one press selects the second (.vcf),
            // which gives the two expected names paired above.
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(types, Qt::Key_Down); // as the user chooses it
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("out"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(prompts.saveFileName("Export", "Calendar files (*.ics);;Address book files (*.vcf)"),
                  dir.filePath(QLatin1String(expected)));
    }
}

TEST_F(FormFixture, ExportOffersOneFilterForEachKindOfFile)
{
    showStarted(*form);
    form->action("ExportAction")->trigger();
    EXPECT_EQ(prompts.fileFilters, QStringList{"Calendar files (*.ics);;Address book files (*.vcf)"});
}

} // namespace
