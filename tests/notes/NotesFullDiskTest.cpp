/*
 * Runs three notes-page saves under a file size limit of a few bytes, so writes fail as on a full
 * disk: the preview's scratch file on selecting a note, the edited note on OK, and the category
 * file. Each test lifts the limit before checking that the file keeps its earlier bytes and that
 * exactly one message names the file and "File too large".
 */
#include "NotesPageFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <optional>

namespace {

// Less room than any file below needs: a disk that is full after a few bytes.
constexpr rlim_t Room = 8;

class NotesFullDisk : public NotesPageFixture
{
protected:
    // The file is as it was before the step, and the user was told its name and the cause.
    void expectKeptAndTold(const QString& name, const QByteArray& before)
    {
        EXPECT_EQ(fileBytes(name), before);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString text = prompts.messages[0].text;
        EXPECT_TRUE(text.contains(file(name)) && text.contains(QLatin1String("File too large"))) << text.toStdString();
    }

    // Empty while writes may grow files; emplace sets the limit and reset lifts it before the
    // checks read files.
    std::optional<testsupport::FileSizeLimit> fullDisk;
};

TEST_F(NotesFullDisk, TheScratchFileOfThePreviewKeepsTheNoteShownBefore)
{
    addNote("Tulips", "", "plant in autumn");
    addNote("Roses", "", "prune in spring");
    trigger("ShowAllNotesAction");
    selectNote(0);
    const QByteArray shown = fileBytes("note.dat");
    ASSERT_EQ(shown, notes.at(0).Content);

    fullDisk.emplace(Room);
    selectNote(1);
    fullDisk.reset();
    expectKeptAndTold("note.dat", shown);
}

TEST_F(NotesFullDisk, TheEditorsTextOnOkLeavesTheNoteAndTheScratchFileAsTheyWere)
{
    addNote("Tulips", "", "plant in autumn");
    trigger("ShowAllNotesAction");
    selectNote(0);
    const TNote before = notes.at(0);
    const QByteArray scratch = fileBytes("note.dat");
    prompts.modalAnswers = {[this](QDialog& dialog) {
        auto& form = static_cast<TRichEditForm&>(dialog);
        form.setCaption("Tulips and more");
        form.Editor()->setPlainText("plant in autumn, water in spring");
        // The limit starts only inside the dialog's answer, after the form has its new caption and
        // text, so only what follows OK meets the full disk.
        fullDisk.emplace(Room);
        return int(QDialog::Accepted);
    }};
    trigger("EditNoteAction");
    fullDisk.reset();
    expectKeptAndTold("note.dat", scratch);
    EXPECT_EQ(notes.at(0).Caption, before.Caption);
    EXPECT_EQ(notes.at(0).Content, before.Content) << "the note never takes an empty or cut text";
}

TEST_F(NotesFullDisk, TheCategoryFileAtTheCloseKeepsTheTreeSavedBefore)
{
    writeFile("categories.dat", "Home\r\n\tGarden\r\n");
    page->LoadCategories();
    addCategory("Work");

    fullDisk.emplace(Room);
    // The save runs through the error box built on prompts, so what it reports lands in the
    // message checked below.
    errors.run([this] { page->SaveCategories(); });
    fullDisk.reset();
    expectKeptAndTold("categories.dat", "Home\r\n\tGarden\r\n");
}

} // namespace
