/*
 * The note editor dialog. It builds the menus, toolbar, font row, note row (picture, category,
 * caption), indent ruler, rich-text control and status bar, all wired to the named actions in
 * m_actions. Caret moves and text changes call SelectionChange, which copies the text's state into
 * the controls with m_refreshing set, so the handlers that apply formatting ignore the signals
 * this raises. Ruler markers are dragged in pixels and turned into indents through RulerArithmetic
 * only on release. done() asks "Save changes?" on any non-accepting close and stores the window
 * size. NotesPage fills and reads the dialog through its public setters and getters.
 */
#include "notes/TRichEditForm.h"

#include "notes/IndentRuler.h"
#include "notes/NoteIcons.h"
#include "notes/PictureComboBox.h"
#include "notes/ToolbarImages.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Shown in the title while no file is attached, and passed as the name when printing.
const QString kUntitled = QStringLiteral("Untitled");
// Both letter cases: the dialog matches names case-sensitively here, and files from elsewhere are often upper case.
const QString kFilter = QStringLiteral("Rich text (*.rtf *.RTF);;Text files (*.txt *.TXT);;All files (*)");
// Kept as the picture property of actions that have no toolbar picture.
constexpr int NoPicture = -1;
// The highest size the arrows and the Up/Down keys can step the font size to.
constexpr int UpDownMax = 100;
constexpr QSize DesignSize(602, 364);
constexpr QSize MinimumSize(400, 250);
// The action property holding the toolbar picture index until FormShow loads the icons.
const char* const PictureProperty = "picture";
const QString WidthSetting = QStringLiteral("NoteEditorWidth");
const QString HeightSetting = QStringLiteral("NoteEditorHeight");
// A stored width or height above this is ignored by keepSizeIn.
constexpr int LargestSide = 20000;

// Stored as each alignment action's data. AlignButtonClick switches on it, and any other value
// aligns left.
enum AlignmentTag
{
    TagLeft = 0,
    TagRight = 1,
    TagCenter = 2
};

QLabel* rowLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TRichEditForm::TRichEditForm(platform::Prompts& prompts, const platform::ErrorBox& errors, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_errors(errors)
{
    setObjectName(QStringLiteral("RichEditForm"));
    setWindowTitle(QStringLiteral("Edit note"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Only the window's own controls get the 11-pixel font. The text control is set back to the
    // usual font further down.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The actions must exist before the menus and toolbar, which look them up by name. A missing
    // name would give a null action.
    buildActions();
    buildMenusAndToolBar(*layout);
    layout->addWidget(buildFontRow());
    layout->addWidget(buildNoteRow());
    buildRuler();
    layout->addWidget(m_ruler);

    m_editor = new RichEdit(this);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->setAccessibleName(QStringLiteral("Note text"));
    m_editor->setFont(QApplication::font()); // the text keeps the usual size, not the window's small one
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setTabChangesFocus(false);
    layout->addWidget(m_editor, 1);
    buildStatusBar();
    layout->addWidget(m_statusBar);
    // The design's size to start with, though the rows' fixed fields would ask a few pixels more;
    // a long note deserves the whole screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(MinimumSize);
    resize(DesignSize);

    // Drops do nothing until the first showing sets m_acceptsFiles.
    connect(m_editor, &RichEdit::filesDropped, this, [this](const QStringList& files) {
        if (m_acceptsFiles)
            run([&] { FilesDropped(files); });
    });
    // Cut, Copy, Undo and Redo follow the selection and the undo history.
    connect(m_editor, &QTextEdit::selectionChanged, this, &TRichEditForm::ActionList2Update);
    connect(m_editor, &QTextEdit::undoAvailable, this, &TRichEditForm::ActionList2Update);
    connect(m_editor, &QTextEdit::redoAvailable, this, &TRichEditForm::ActionList2Update);
    // The controls show the text under the caret, whatever moved it or changed the text there.
    const auto follow = [this] { run([this] { SelectionChange(); }); };
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, follow);
    connect(m_editor, &QTextEdit::selectionChanged, this, follow);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, follow);
    // Besides re-reading the caret's format, each edit refreshes the "Changed" panel.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        ShowModifiedState(m_editor->isModified());
        run([this] { SelectionChange(); });
    });
    // A change of clipboard content re-checks whether Paste can be used.
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TRichEditForm::ActionList2Update);
    // Last, because it uses the editor, the ruler and the font list built above.
    FormCreate();
}

QAction* TRichEditForm::addAction(const char* name, const QString& caption, const QString& hint, int picture,
                                  const QKeySequence& shortcut, std::function<void()> handler)
{
    // Every command goes through run, so a thrown error is shown by the ErrorBox and does not
    // leave the event loop.
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setProperty(PictureProperty, picture);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] { run(handler); });
    m_actions.insert(action->objectName(), action);
    // Registering the action on the window makes its shortcut work wherever the focus is in the
    // window.
    QWidget::addAction(action); // shortcuts work wherever the focus is in the window
    return action;
}

void TRichEditForm::buildActions()
{
    addAction("NewAction", "Clear note", "Clear note text", 0, QKeySequence("Ctrl+N"), [this] { FileNew(); });
    addAction("OpenAction", "Open file", "Open existing file", 1, QKeySequence("Ctrl+O"), [this] { FileOpen(); });
    addAction("SaveAction", "Save note", "Save note", 2, QKeySequence("Ctrl+S"), [this] { FileSave(); });
    addAction("SaveAsAction", "Save in file", "Save in file", NoPicture, {}, [this] { FileSaveAs(); });
    addAction("PrintAction", "Print", "Print note text", 3, QKeySequence("Ctrl+P"), [this] { FilePrint(); });
    addAction("CloseAction", "Exit", "Exit without saving", 15, QKeySequence("Alt+X"), [this] { FileExit(); });
    addAction("UndoAction", "Undo", "Undo last action", 4, QKeySequence("Ctrl+Z"), [this] { EditUndo(); });
    addAction("RedoAction", "Redo", "Redo last undone action", NoPicture, QKeySequence("Ctrl+Y"), [this] {
        EditRedo();
    })->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    addAction("CutAction", "Cut", "Cut to clipboard", 5, QKeySequence("Ctrl+X"), [this] { EditCut(); });
    addAction("CopyAction", "Copy", "Copy to clipboard", 6, QKeySequence("Ctrl+C"), [this] { EditCopy(); });
    addAction("PasteAction", "Paste", "Paste from clipboard", 7, QKeySequence("Ctrl+V"), [this] { EditPaste(); });
    addAction("FontAction", "Change font", "Change font", NoPicture, {}, [this] { SelectFont(); });
    addAction("BoldAction", "Bold", "Bold", 8, QKeySequence("Ctrl+B"), [this] { BoldButtonClick(); });
    addAction("ItalicAction", "Italic", "Italic", 9, QKeySequence("Ctrl+I"), [this] { ItalicButtonClick(); });
    addAction("UnderlineAction", "Underline", "Underline", 10, QKeySequence("Ctrl+U"),
              [this] { UnderlineButtonClick(); });
    m_alignments = new QActionGroup(this);
    // Each tuple holds name, caption, picture and tag. The tags follow AlignmentTag, not the order
    // shown, so Center carries 2.
    const std::tuple<const char*, const char*, int, int> alignments[] = {{"LeftAlign", "Align left", 11, TagLeft},
                                                                         {"CenterAlign", "Align center", 12, TagCenter},
                                                                         {"RightAlign", "Align right", 13, TagRight}};
    for (const auto& [name, caption, picture, tag] : alignments) {
        const QString key = QLatin1String(name);
        QAction* alignment = addAction(name, QString::fromLatin1(caption), QString::fromLatin1(caption), picture, {},
                                       [this, key] { AlignButtonClick(m_actions.value(key)); });
        alignment->setData(tag);
        alignment->setCheckable(true);
        // A QActionGroup is exclusive by default, so checking one alignment unchecks the other
        // two.
        m_alignments->addAction(alignment);
    }
    m_actions.value(QStringLiteral("LeftAlign"))->setChecked(true);
    addAction("ListAction", "List", "List", 14, {}, [this] { BulletsButtonClick(); });
    addAction("FontColorAction", "Font color", "Font color", 16, {}, [this] { FontColorActionExecute(); });
    // A checkable action changes its checked state before it emits triggered. toggleStyle and
    // BulletsButtonClick therefore read the new wanted state from it.
    for (const char* name : {"BoldAction", "ItalicAction", "UnderlineAction", "ListAction"})
        m_actions.value(QLatin1String(name))->setCheckable(true);
}

void TRichEditForm::buildMenusAndToolBar(QVBoxLayout& layout)
{
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    const auto fill = [this](QMenu* menu, std::initializer_list<std::pair<const char*, const char*>> items) {
        for (const auto& [name, caption] : items) {
            // A null name puts in a separator.
            if (!name) {
                menu->addSeparator();
                continue;
            }
            // The menus carry their own mnemonics; the action keeps the plain caption for the toolbar.
            QAction* action = m_actions.value(QLatin1String(name));
            auto* item = menu->addAction(QString::fromUtf8(caption));
            item->setShortcut(action->shortcut());
            item->setCheckable(action->isCheckable());
            item->setToolTip(action->toolTip());
            // The menu item only forwards to the window action. The action's changed signal then
            // copies its icon, enabled and checked state back onto the item.
            connect(item, &QAction::triggered, action, &QAction::trigger);
            connect(action, &QAction::changed, item, [item, action] {
                item->setIcon(action->icon());
                item->setEnabled(action->isEnabled());
                item->setChecked(action->isChecked());
            });
            item->setChecked(action->isChecked());
            item->setShortcutContext(Qt::WidgetShortcut); // the window's action owns the key
        }
    };
    fill(menuBar->addMenu(QStringLiteral("&File")), {{"NewAction", "&Clear note"},
                                                     {"OpenAction", "&Open file"},
                                                     {"SaveAction", "&Save note"},
                                                     {"SaveAsAction", "S&ave in file"},
                                                     {nullptr, nullptr},
                                                     {"PrintAction", "&Print"},
                                                     {nullptr, nullptr},
                                                     {"CloseAction", "&Exit"}});
    fill(menuBar->addMenu(QStringLiteral("&Edit")), {{"UndoAction", "&Undo"},
                                                     {"RedoAction", "&Redo"},
                                                     {nullptr, nullptr},
                                                     {"CutAction", "&Cut"},
                                                     {"CopyAction", "C&opy"},
                                                     {"PasteAction", "&Paste"},
                                                     {nullptr, nullptr},
                                                     {"FontAction", "C&hange font"}});
    fill(menuBar->addMenu(QStringLiteral("&Style")), {{"BoldAction", "&Bold"},
                                                      {"ItalicAction", "&Italic"},
                                                      {"UnderlineAction", "&Underline"},
                                                      {nullptr, nullptr},
                                                      {"LeftAlign", "&Align left"},
                                                      {"CenterAlign", "A&lign center"},
                                                      {"RightAlign", "Ali&gn right"},
                                                      {nullptr, nullptr},
                                                      {"ListAction", "Li&st"}});
    // setMenuBar keeps the menu above all other items of the layout.
    layout.setMenuBar(menuBar);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ActionToolBar1"));
    toolBar->setFixedHeight(26);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const std::initializer_list<std::initializer_list<const char*>> groups = {
        {"NewAction", "OpenAction", "SaveAction", "PrintAction"},
        {"UndoAction", "CutAction", "CopyAction", "PasteAction"},
        {"BoldAction", "ItalicAction", "UnderlineAction"},
        {"LeftAlign", "CenterAlign", "RightAlign"},
        {"ListAction", "FontColorAction"},
        {"CloseAction"}};
    for (const auto& group : groups) {
        // Every group except the first gets a separator before it, found by comparing each group's
        // start with the first group's.
        if (group.begin() != groups.begin()->begin())
            toolBar->addSeparator();
        for (const char* name : group)
            toolBar->addAction(m_actions.value(QLatin1String(name)));
    }
    layout.addWidget(toolBar);
}

QWidget* TRichEditForm::buildFontRow()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(31);
    m_fontName = new QComboBox(panel);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontName->setEditable(true);
    // Typed names are not added to the list of fonts.
    m_fontName->setInsertPolicy(QComboBox::NoInsert);
    m_fontName->lineEdit()->setAccessibleName(QStringLiteral("Font")); // the label names only the box
    m_fontName->setMaxVisibleItems(10);
    m_fontName->setFixedWidth(173);
    m_fontName->setToolTip(QStringLiteral("Сменить шрифт"));
    m_fontSize = new QLineEdit(QStringLiteral("10"), panel);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setFixedWidth(26);
    m_fontSize->setToolTip(QStringLiteral("Размер шрифта"));
    // The filter turns Up and Down in the size field into steps.
    m_fontSize->installEventFilter(this);

    m_upDown1 = new QWidget(panel);
    m_upDown1->setObjectName(QStringLiteral("UpDown1"));
    auto* arrows = new QVBoxLayout(m_upDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(m_upDown1);
        button->setArrowType(arrow);
        button->setFixedSize(15, 11);
        button->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow repeats the step. NoFocus leaves the keyboard focus where it was.
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [this, delta] { stepFontSize(delta); });
        arrows->addWidget(button);
    }

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(rowLabel(QStringLiteral(" Font"), m_fontName, panel));
    row->addWidget(m_fontName);
    row->addWidget(rowLabel(QStringLiteral(" Size"), m_fontSize, panel));
    row->addWidget(m_fontSize);
    row->setSpacing(4);
    row->addWidget(m_upDown1);
    row->addStretch();

    // SelectionChange also sets this text. FontSizeChange ignores it then through m_refreshing.
    connect(m_fontSize, &QLineEdit::textChanged, this, [this] { run([this] { FontSizeChange(); }); });
    connect(m_fontName, &QComboBox::currentIndexChanged, this, [this] { run([this] { FontNameChange(); }); });
    return panel;
}

QWidget* TRichEditForm::buildNoteRow()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedHeight(31);
    // The entries follow NoteIcons order, so the current index is the note's image index.
    m_imagesComboBox = new PictureComboBox(NoteIcons::NotesImageList(), panel);
    m_imagesComboBox->setFixedWidth(49);
    m_cbCategory = new QComboBox(panel);
    m_cbCategory->setObjectName(QStringLiteral("cbCategory"));
    m_cbCategory->setEditable(false);
    m_cbCategory->setFixedWidth(145);
    m_edCaption = new QLineEdit(panel);
    m_edCaption->setObjectName(QStringLiteral("edCaption"));
    // The caption takes the rest of the row, so it keeps clear of the window's edge and grows with it.
    m_edCaption->setMinimumWidth(120);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 6, 2);
    row->addWidget(rowLabel(QStringLiteral(" Image"), m_imagesComboBox, panel));
    row->addWidget(m_imagesComboBox);
    row->addWidget(rowLabel(QStringLiteral("Category"), m_cbCategory, panel));
    row->addWidget(m_cbCategory);
    row->addWidget(rowLabel(QStringLiteral(" Caption"), m_edCaption, panel));
    // Stretch 1 gives the caption all the width the fixed fields leave.
    row->addWidget(m_edCaption, 1);
    return panel;
}

void TRichEditForm::buildRuler()
{
    m_ruler = new IndentRuler(this);
    for (RulerMarker* marker : {m_ruler->FirstInd(), m_ruler->LeftInd(), m_ruler->RightInd()}) {
        // Press and move only shift the marker widget. Only the release changes the text, so only
        // the release goes through run.
        connect(marker, &RulerMarker::pressed, this, [this, marker](int x) { RulerItemMouseDown(marker, x); });
        connect(marker, &RulerMarker::moved, this, [this, marker](int x) { RulerItemMouseMove(marker, x); });
    }
    connect(m_ruler->FirstInd(), &RulerMarker::released, this, [this] { run([this] { FirstIndMouseUp(); }); });
    connect(m_ruler->LeftInd(), &RulerMarker::released, this, [this] { run([this] { LeftIndMouseUp(); }); });
    connect(m_ruler->RightInd(), &RulerMarker::released, this, [this] { run([this] { RightIndMouseUp(); }); });
}

void TRichEditForm::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setFixedHeight(19);
    m_statusBar->setSizeGripEnabled(false);
    // The caret panel widens when the font needs more room for three-digit numbers.
    const int caretWidth = m_statusBar->fontMetrics().horizontalAdvance(QStringLiteral("Line: 000   Column: 000")) + 8;
    const int widths[] = {std::max(120, caretWidth), 60, 50};
    for (int panel = 0; panel < 3; ++panel) {
        m_panels[panel] = new QLabel(m_statusBar);
        m_panels[panel]->setFixedWidth(widths[panel]);
        m_panels[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_statusBar->addWidget(m_panels[panel]);
    }
    // The middle panel shows "Changed".
    m_panels[1]->setAlignment(Qt::AlignCenter);
}

void TRichEditForm::run(const std::function<void()>& handler)
{
    m_errors.run(handler);
}

QString TRichEditForm::statusPanel(int index) const
{
    return m_panels[index]->text();
}

void TRichEditForm::FormCreate()
{
    ShowFileName(kUntitled);
    FillFontList();
    m_ruler->BuildRulerText();
    SelectionChange();
    const QFont standard = QApplication::font();
    // pointSize is -1 for a font set in pixels. QFontInfo then gives the size the font resolves
    // to.
    const int points = standard.pointSize() > 0 ? standard.pointSize() : QFontInfo(standard).pointSize();
    // With nothing selected, AttributesToChange gives the default attributes, so the standard font
    // becomes the typing format.
    m_editor->setFontName(AttributesToChange(), standard.family());
    m_editor->setFontSize(AttributesToChange(), points);
    ApplyTextMargins();
    // Formatting the empty text is no change of the note.
    m_editor->document()->clearUndoRedoStacks();
    m_editor->setModified(false);
    ActionList2Update();
}

void TRichEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window. FormShow runs only for shows the program asks for.
    if (!event->spontaneous())
        FormShow();
}

void TRichEditForm::FormShow()
{
    setResult(0); // each showing starts without a result
    if (!m_picturesLoaded) {
        // Read when first seen: the window is created at start, where every millisecond counts.
        for (QAction* action : std::as_const(m_actions))
            action->setIcon(ToolbarImages::picture(action->property(PictureProperty).toInt()));
        m_picturesLoaded = true;
    }
    SelectionChange();
    // From the first showing on, files dropped on the window or the text load into the editor.
    m_acceptsFiles = true;
    setAcceptDrops(true);
    ShowModifiedState(m_editor->isModified());
    ActionList2Update();
    m_editor->setFocus();
}

void TRichEditForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The ruler's width may have changed. The right marker is placed from that width, so the
    // markers are placed again.
    ApplyTextMargins();
    SelectionChange();
}

void TRichEditForm::ApplyTextMargins()
{
    // The text starts TextGutter pixels in, the same gutter the ruler measures from, so its zero
    // lines up with the text.
    m_editor->document()->setDocumentMargin(RulerArithmetic::TextGutter);
}

void TRichEditForm::done(int result)
{
    // Closing, Escape and Exit all arrive here unaccepted. Answering OK turns them into
    // acceptance, so the caller keeps the text, while Cancel closes without it. FileSave passes
    // Accepted and is not asked.
    if (result != QDialog::Accepted && FormCloseQuery())
        result = QDialog::Accepted;
    if (m_sizeSettings) {
        // A maximized window stores its normal size, so the next opening does not start
        // screen-sized.
        const QSize kept = isMaximized() ? normalGeometry().size() : size();
        m_sizeSettings->setValue(WidthSetting, QString::number(kept.width()));
        m_sizeSettings->setValue(HeightSetting, QString::number(kept.height()));
    }
    QDialog::done(result);
}

void TRichEditForm::keepSizeIn(platform::Settings& settings)
{
    m_sizeSettings = &settings;
    bool widthOk = false;
    bool heightOk = false;
    const int width = settings.value(WidthSetting).toInt(&widthOk);
    const int height = settings.value(HeightSetting).toInt(&heightOk);
    // A value no window could use leaves the design's size.
    if (widthOk && heightOk && width >= MinimumSize.width() && height >= MinimumSize.height() && width <= LargestSide &&
        height <= LargestSide)
        resize(width, height);
}

bool TRichEditForm::FormCloseQuery()
{
    return m_prompts.messageBox(QStringLiteral("Save changes?"), QStringLiteral("Confirm!!!"),
                                platform::Prompts::Icon::Information,
                                platform::Prompts::Ok | platform::Prompts::Cancel) == platform::Prompts::Ok;
}

void TRichEditForm::setImageIndex(int index)
{
    m_imagesComboBox->setCurrentIndex(index);
}

int TRichEditForm::imageIndex() const
{
    return m_imagesComboBox->currentIndex();
}

void TRichEditForm::setCaption(const QString& caption)
{
    m_edCaption->setText(caption);
}

QString TRichEditForm::caption() const
{
    return m_edCaption->text();
}

void TRichEditForm::selectCategory(const QString& name)
{
    // MatchFixedString without MatchCaseSensitive compares without case, so "work" finds "Work".
    int entry = m_cbCategory->findText(name, Qt::MatchFixedString);
    if (entry < 0 && !name.isEmpty()) {
        // A category no node carries any more is offered as it is, so OK keeps it.
        m_cbCategory->addItem(name);
        entry = m_cbCategory->count() - 1;
    }
    // An empty name that no entry matches leaves the index at -1, and category() then returns an
    // empty string.
    m_cbCategory->setCurrentIndex(entry);
}

QString TRichEditForm::category() const
{
    // With no entry chosen the result is an empty string, whatever the edit text holds.
    return m_cbCategory->currentIndex() < 0 ? QString() : m_cbCategory->currentText();
}

void TRichEditForm::FillCategoryList()
{
    QStringList names;
    if (m_categoryTree) {
        // Each node before its subtree, whatever its depth.
        for (QTreeWidgetItemIterator node(const_cast<QTreeWidget*>(m_categoryTree)); *node; ++node)
            names << (*node)->text(0);
    }
    m_cbCategory->clear();
    m_cbCategory->addItems(names);
}

QStringList TRichEditForm::typefaces(const QStringList& families)
{
    // A family installed from several foundries comes as "Name [foundry]" once for each.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList names;
    for (const QString& family : families)
        names << QString(family).remove(foundry);
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TRichEditForm::FillFontList()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Private families are skipped and never offered.
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    }
    // Refilling changes the current index. Blocking the box's signals keeps FontNameChange from
    // applying a font to the text.
    const QSignalBlocker quiet(m_fontName);
    m_fontName->clear();
    m_fontName->addItems(typefaces(families));
}

void TRichEditForm::ShowFileName(const QString& name)
{
    m_currentFileName = name;
    // Only the file's name part goes into the title, so a full path does not appear there.
    setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(name).fileName(), QStringLiteral("Edit note")));
}

void TRichEditForm::ShowCaretPosition()
{
    // Lines as the control shows them: a wrapped paragraph counts each of its lines.
    const int start = m_editor->textCursor().selectionStart();
    const QTextBlock block = m_editor->document()->findBlock(start);
    if (!block.isValid())
        return; // a document being handed over; the caret's move after it comes here again
    int line = 0;
    for (QTextBlock before = m_editor->document()->begin(); before.isValid() && before != block; before = before.next())
        line += std::max(1, before.layout()->lineCount());
    int lineStart = block.position();
    const QTextLine textLine = block.layout()->lineForTextPosition(start - block.position());
    if (textLine.isValid()) {
        line += textLine.lineNumber();
        // The column counts from the start of the screen line, not of the paragraph.
        lineStart += textLine.textStart();
    }
    // %3d pads to three places, the width buildStatusBar measured.
    m_panels[0]->setText(QString::asprintf("Line: %3d   Column: %3d", line + 1, start - lineStart + 1));
}

void TRichEditForm::ShowModifiedState(bool modified)
{
    m_panels[1]->setText(modified ? QStringLiteral("Changed") : QString());
}

RichEdit::Attributes TRichEditForm::AttributesToChange() const
{
    // With a selection, changes apply to the selected text. Without one, they change the format
    // for what is typed next.
    return m_editor->textCursor().hasSelection() ? RichEdit::Attributes::Selection : RichEdit::Attributes::Default;
}

void TRichEditForm::SelectionChange()
{
    m_refreshing = true;
    // The scope guard clears m_refreshing even if one of the calls below throws, so the controls
    // do not stay deaf.
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    using namespace RulerArithmetic;
    const int first = m_editor->firstIndent();
    m_ruler->FirstInd()->move(firstMarkerLeft(first), m_ruler->FirstInd()->y());
    m_ruler->LeftInd()->move(leftMarkerLeft(first, m_editor->leftIndent()), m_ruler->LeftInd()->y());
    // The right marker is placed from the ruler's inner width, so it follows resizes.
    m_ruler->RightInd()->move(rightMarkerLeft(m_ruler->contentsRect().width(), m_editor->rightIndent()),
                              m_ruler->RightInd()->y());

    const RichEdit::Styles style = m_editor->style(RichEdit::Attributes::Selection);
    m_actions.value(QStringLiteral("BoldAction"))->setChecked(style.testFlag(RichEdit::Bold));
    m_actions.value(QStringLiteral("ItalicAction"))->setChecked(style.testFlag(RichEdit::Italic));
    // Setting the checked state this way raises no triggered signal, so no style is applied back.
    m_actions.value(QStringLiteral("UnderlineAction"))->setChecked(style.testFlag(RichEdit::Underline));
    m_actions.value(QStringLiteral("ListAction"))->setChecked(m_editor->bullets());

    // This raises textChanged on the size field. FontSizeChange returns at once while m_refreshing
    // is set.
    m_fontSize->setText(QString::number(m_editor->fontSize(RichEdit::Attributes::Selection)));
    const QString name = m_editor->fontName(RichEdit::Attributes::Selection);
    // A name not in the list, such as a font that is not installed, leaves the index where it was.
    // setEditText still shows the name.
    const int entry = m_fontName->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry >= 0)
        m_fontName->setCurrentIndex(entry);
    m_fontName->setEditText(name);

    const Qt::Alignment alignment = m_editor->paragraphAlignment();
    if (alignment & Qt::AlignHCenter)
        m_actions.value(QStringLiteral("CenterAlign"))->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_actions.value(QStringLiteral("RightAlign"))->setChecked(true);
    else if (!(alignment & Qt::AlignJustify)) // a paragraph without its own alignment is left-aligned
        m_actions.value(QStringLiteral("LeftAlign"))->setChecked(true);
    ShowCaretPosition();
}

void TRichEditForm::toggleStyle(const char* actionName, RichEdit::Style style)
{
    if (m_refreshing)
        return;
    const RichEdit::Attributes which = AttributesToChange();
    RichEdit::Styles styles = m_editor->style(which);
    // Only the clicked style changes. A bold italic selection keeps italic when Bold is unchecked.
    styles.setFlag(style, m_actions.value(QLatin1String(actionName))->isChecked());
    m_editor->setStyle(which, styles);
}

void TRichEditForm::BoldButtonClick()
{
    toggleStyle("BoldAction", RichEdit::Bold);
}

void TRichEditForm::ItalicButtonClick()
{
    toggleStyle("ItalicAction", RichEdit::Italic);
}

void TRichEditForm::UnderlineButtonClick()
{
    toggleStyle("UnderlineAction", RichEdit::Underline);
}

void TRichEditForm::FontSizeChange()
{
    if (m_refreshing)
        return;
    const QString text = m_fontSize->text().trimmed();
    // An empty field is ignored, so clearing it to type a new size changes nothing yet.
    if (text.isEmpty())
        return; // the user is about to type the new size
    bool ok = false;
    const int points = text.toInt(&ok);
    if (!ok)
        throw platform::OrganizerError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    m_editor->setFontSize(AttributesToChange(), points);
}

void TRichEditForm::stepFontSize(int delta)
{
    bool ok = false;
    const int current = m_fontSize->text().trimmed().toInt(&ok);
    // "12" plus 1 gives "13". Text that is not a number counts as 10, so it becomes 11. "100" plus
    // 1 stays at 100. The new text applies itself through FontSizeChange.
    m_fontSize->setText(QString::number(std::clamp((ok ? current : 10) + delta, 0, UpDownMax)));
}

bool TRichEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fontSize && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Consumed, so the field does not also move its cursor.
            stepFontSize(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TRichEditForm::FontNameChange()
{
    // An index of -1, when the typed name matches no entry, applies nothing.
    if (m_refreshing || m_fontName->currentIndex() < 0)
        return;
    m_editor->setFontName(AttributesToChange(), m_fontName->itemText(m_fontName->currentIndex()));
}

void TRichEditForm::AlignButtonClick(QAction* alignment)
{
    if (m_refreshing)
        return;
    switch (alignment->data().toInt()) {
    case TagRight:
        m_editor->setAlignment(Qt::AlignRight);
        break;
    case TagCenter:
        m_editor->setAlignment(Qt::AlignHCenter);
        break;
    default:
        m_editor->setAlignment(Qt::AlignLeft);
        break;
    }
}

void TRichEditForm::BulletsButtonClick()
{
    if (m_refreshing)
        return;
    m_editor->setBullets(m_actions.value(QStringLiteral("ListAction"))->isChecked());
}

void TRichEditForm::SelectFont()
{
    if (m_refreshing)
        return;
    if (const auto chosen = m_prompts.fontDialog(m_editor->font(RichEdit::Attributes::Selection)))
        m_editor->assign(AttributesToChange(), *chosen, m_editor->color(AttributesToChange()));
    // Runs whether or not a font was chosen, so the controls show the text's state again.
    SelectionChange();
    m_editor->setFocus();
}

void TRichEditForm::FontColorActionExecute()
{
    if (m_refreshing)
        return;
    // The selection's font comes along with the colour.
    const QFont font = m_editor->font(RichEdit::Attributes::Selection);
    if (const auto colour = m_prompts.colorDialog(m_editor->color(RichEdit::Attributes::Selection)))
        m_editor->assign(AttributesToChange(), font, *colour);
}

void TRichEditForm::EditUndo()
{
    m_editor->undo();
}

void TRichEditForm::EditRedo()
{
    m_editor->redo();
}

void TRichEditForm::EditCut()
{
    m_editor->cut();
}

void TRichEditForm::EditCopy()
{
    m_editor->copy();
}

void TRichEditForm::EditPaste()
{
    m_editor->paste();
}

void TRichEditForm::ActionList2Update()
{
    const bool selected = m_editor->textCursor().hasSelection();
    m_actions.value(QStringLiteral("CutAction"))->setEnabled(selected);
    m_actions.value(QStringLiteral("CopyAction"))->setEnabled(selected);
    m_actions.value(QStringLiteral("UndoAction"))->setEnabled(m_editor->canUndo());
    // Redo is read from the document, as the control has no such query.
    m_actions.value(QStringLiteral("RedoAction"))->setEnabled(m_editor->document()->isRedoAvailable());
    m_actions.value(QStringLiteral("PasteAction"))->setEnabled(m_editor->canPaste());
}

void TRichEditForm::FileNew()
{
    // Clears without asking, whatever was typed.
    ShowFileName(kUntitled);
    m_editor->clearText();
    m_editor->setModified(false);
    ShowModifiedState(false);
}

void TRichEditForm::FileOpen()
{
    // Cancel at the question stops here. An empty name means the file dialog was cancelled.
    if (!AskSaveChanges())
        return;
    const QString fileName = m_prompts.openFileName(QStringLiteral("Open"), kFilter, m_fileFolder);
    if (!fileName.isEmpty())
        LoadTextFile(fileName);
}

void TRichEditForm::FileSave()
{
    // Ends the dialog as accepted. NotesPage then reads the text from the editor.
    done(QDialog::Accepted);
}

void TRichEditForm::FileSaveAs()
{
    QString fileName = m_prompts.saveFileName(QStringLiteral("Save As"), kFilter, m_fileFolder);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".rtf");
    if (QFileInfo::exists(fileName) &&
        m_prompts.messageBox(QStringLiteral("Press \"OK\" to overwrite %1").arg(fileName), QStringLiteral("Confirm"),
                             platform::Prompts::Icon::Question,
                             platform::Prompts::Yes | platform::Prompts::No | platform::Prompts::Cancel) !=
            platform::Prompts::Yes)
        return;
    m_editor->saveToFile(fileName);
    ShowFileName(fileName);
    m_editor->setModified(false);
    ShowModifiedState(false);
}

void TRichEditForm::FilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    // The current file name, or "Untitled", is passed to the print call.
    if (m_prompts.printDialog(printer))
        m_editor->print(printer, m_currentFileName);
}

void TRichEditForm::FileExit()
{
    // close() leads to done() without acceptance, and done() asks whether to keep the changes.
    close();
}

bool TRichEditForm::AskSaveChanges()
{
    if (!m_editor->isModified())
        return true;
    const int answer = m_prompts.messageBox(QStringLiteral("Save changes \"%1\"?").arg(m_currentFileName),
                                            QStringLiteral("Confirm"), platform::Prompts::Icon::Question,
                                            platform::Prompts::Yes | platform::Prompts::No | platform::Prompts::Cancel);
    // Yes goes through FileSave, which ends the dialog as accepted. No goes on without saving.
    // Cancel returns false and stops the caller.
    if (answer == platform::Prompts::Cancel)
        return false;
    if (answer == platform::Prompts::Yes)
        FileSave();
    return true;
}

void TRichEditForm::LoadTextFile(const QString& fileName)
{
    m_editor->loadFromFile(fileName);
    ShowFileName(fileName);
    m_editor->setFocus();
    m_editor->setModified(false);
    ShowModifiedState(false);
}

void TRichEditForm::FilesDropped(const QStringList& fileNames)
{
    // Only the first dropped file is loaded.
    if (fileNames.isEmpty() || fileNames.first().isEmpty())
        return;
    if (AskSaveChanges())
        LoadTextFile(fileNames.first());
}

void TRichEditForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying files are accepted, and only after the first showing.
    if (m_acceptsFiles && !RichEdit::droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TRichEditForm::dropEvent(QDropEvent* event)
{
    const QStringList files = RichEdit::droppedFiles(event->mimeData());
    if (!m_acceptsFiles || files.isEmpty())
        return;
    // The drop is accepted before loading, and run shows any failure to load.
    event->acceptProposedAction();
    run([&] { FilesDropped(files); });
}

void TRichEditForm::RulerItemMouseDown(RulerMarker* marker, int x)
{
    // x is the pointer's position inside the marker. With a marker 10 wide at 40 and a press at 7,
    // the offset is 5 and the marker moves to 42, centred under the pointer.
    m_rulerDragOffset = marker->width() / 2;
    marker->move(marker->x() + x - m_rulerDragOffset, marker->y()); // centred on the pointer
    m_rulerDragging = true;
}

void TRichEditForm::RulerItemMouseMove(RulerMarker* marker, int x)
{
    // Each move shifts the marker by the pointer's distance from its centre, keeping it centred.
    // Moves after a release are ignored.
    if (m_rulerDragging)
        marker->move(marker->x() + x - m_rulerDragOffset, marker->y());
}

void TRichEditForm::FirstIndMouseUp()
{
    m_rulerDragging = false;
    // Where the left marker stands now: the change of the first indent refreshes the markers.
    const int leftMarker = m_ruler->LeftInd()->x();
    m_editor->setFirstIndent(RulerArithmetic::firstIndentAt(m_ruler->FirstInd()->x(), m_rulerDragOffset));
    applyLeftMarker(leftMarker);
}

void TRichEditForm::LeftIndMouseUp()
{
    m_rulerDragging = false;
    applyLeftMarker(m_ruler->LeftInd()->x());
}

void TRichEditForm::applyLeftMarker(int markerLeft)
{
    // The left indent is read relative to the first indent, so the first indent must already be
    // set when this runs.
    m_editor->setLeftIndent(RulerArithmetic::leftIndentAt(markerLeft, m_rulerDragOffset, m_editor->firstIndent()));
    SelectionChange();
}

void TRichEditForm::RightIndMouseUp()
{
    m_rulerDragging = false;
    // The right indent is measured from the ruler's inner width, the same width SelectionChange
    // places the marker from.
    m_editor->setRightIndent(
        RulerArithmetic::rightIndentAt(m_ruler->contentsRect().width(), m_ruler->RightInd()->x(), m_rulerDragOffset));
    SelectionChange();
}
