#pragma once

#include "richtext/RichEdit.h"

#include <QDialog>
#include <QHash>
#include <functional>

class IndentRuler;
class PictureComboBox;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTreeWidget;
class RulerMarker;

namespace platform {
class ErrorBox;
class Prompts;
class Settings;
} // namespace platform

// The note editor: a note's picture, caption, category and rich text. Created once and refilled
// by every add and edit; it only decides whether it closes with OK, and the command that showed
// it reads its fields back.
class TRichEditForm : public QDialog
{
    Q_OBJECT
public:
    TRichEditForm(platform::Prompts& prompts, const platform::ErrorBox& errors, QWidget* parent = nullptr);

    // The tree whose node texts FillCategoryList takes; none leaves the list empty.
    void setCategoryTree(const QTreeWidget* tree) { m_categoryTree = tree; }
    // Takes the size last kept there, and keeps the size there each time the window closes.
    void keepSizeIn(platform::Settings& settings);
    // Where the open and save dialogs start: the program's data folder.
    void setFileFolder(const QString& folder) { m_fileFolder = folder; }
    QString fileFolder() const { return m_fileFolder; }

    // The note's fields, for the command that fills and reads the window.
    void setImageIndex(int index);
    int imageIndex() const; // -1 when none is chosen
    void setCaption(const QString& caption);
    QString caption() const;
    // Chooses the first entry with the name in any letter case; a name no entry carries is added
    // as an entry of its own, so the note keeps its category. An empty name chooses none.
    void selectCategory(const QString& name);
    QString category() const; // empty when none is chosen

    PictureComboBox* ImagesComboBox() const { return m_imagesComboBox; }
    QComboBox* cbCategory() const { return m_cbCategory; }
    QLineEdit* edCaption() const { return m_edCaption; }
    RichEdit* Editor() const { return m_editor; }
    IndentRuler* Ruler() const { return m_ruler; }
    QComboBox* FontName() const { return m_fontName; }
    QLineEdit* FontSize() const { return m_fontSize; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QString statusPanel(int index) const;
    // The window's commands by their names (NewAction, BoldAction, LeftAlign, ...).
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QString CurrentFileName() const { return m_currentFileName; }

    void FillCategoryList();
    void FillFontList();
    // Each typeface once, without the foundries Qt tells apart, sorted.
    static QStringList typefaces(const QStringList& families);
    void ShowFileName(const QString& name);
    void ShowCaretPosition();
    void ShowModifiedState(bool modified);
    void SelectionChange();
    RichEdit::Attributes AttributesToChange() const;
    // False when the user cancelled: the command that asked stops.
    bool AskSaveChanges();
    void LoadTextFile(const QString& fileName);
    void FilesDropped(const QStringList& fileNames);
    void ActionList2Update();

    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FilePrint();
    void FileExit();
    void EditUndo();
    void EditRedo();
    void EditCut();
    void EditCopy();
    void EditPaste();

    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void FontSizeChange();
    void FontNameChange();
    void AlignButtonClick(QAction* alignment);
    void BulletsButtonClick();
    void SelectFont();
    void FontColorActionExecute();

    void RulerItemMouseDown(RulerMarker* marker, int x);
    void RulerItemMouseMove(RulerMarker* marker, int x);
    void FirstIndMouseUp();
    void LeftIndMouseUp();
    void RightIndMouseUp();

    // Asks "Save changes?" on every close that is not already OK.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void ApplyTextMargins();
    void applyLeftMarker(int markerLeft);
    void buildActions();
    void buildMenusAndToolBar(class QVBoxLayout& layout);
    QWidget* buildFontRow();
    QWidget* buildNoteRow();
    void buildRuler();
    void buildStatusBar();
    QAction* addAction(const char* name, const QString& caption, const QString& hint, int picture,
                       const QKeySequence& shortcut, std::function<void()> handler);
    void toggleStyle(const char* actionName, RichEdit::Style style);
    void stepFontSize(int delta);
    void run(const std::function<void()>& handler);

    platform::Prompts& m_prompts;
    const platform::ErrorBox& m_errors;
    const QTreeWidget* m_categoryTree = nullptr;
    QHash<QString, QAction*> m_actions;
    QActionGroup* m_alignments = nullptr;
    QComboBox* m_fontName = nullptr;
    QLineEdit* m_fontSize = nullptr;
    QWidget* m_upDown1 = nullptr;
    PictureComboBox* m_imagesComboBox = nullptr;
    QComboBox* m_cbCategory = nullptr;
    QLineEdit* m_edCaption = nullptr;
    IndentRuler* m_ruler = nullptr;
    RichEdit* m_editor = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[3] = {};

    QString m_currentFileName;
    QString m_fileFolder;
    platform::Settings* m_sizeSettings = nullptr;
    bool m_refreshing = false;
    int m_rulerDragOffset = 0;
    bool m_rulerDragging = false;
    bool m_acceptsFiles = false;
    bool m_picturesLoaded = false;
};
