#pragma once

#include "richtext/RtfUnits.h"

#include <QColor>
#include <QFont>
#include <QTextEdit>
#include <functional>

class QMimeData;
class QPrinter;
class QTextBlock;

// The rich-text edit control of notes, the note editor and the previews: RTF in and out,
// printing, and the paragraph and character attributes as an editor's toolbar needs them.
class RichEdit : public QTextEdit
{
    Q_OBJECT
public:
    // Whose character attributes are read or changed: the selected text, or what the caret
    // types next. With nothing selected the selection's attributes are the caret's.
    enum class Attributes
    {
        Selection,
        Default
    };
    enum Style
    {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        StrikeOut = 0x8
    };
    Q_DECLARE_FLAGS(Styles, Style)

    // Paragraph lengths in the document per point.
    static constexpr double UnitsPerPoint = RtfUnits::UnitsPerPoint;

    explicit RichEdit(QWidget* parent = nullptr);

    // The local files a drag carries, in order; none for other content.
    static QStringList droppedFiles(const QMimeData* data);

    // Replaces the text with the RTF (or plain text) bytes; leaves nothing to undo, not modified.
    void loadFromBytes(const QByteArray& bytes);
    // Empties the text and its paragraph and character formats as one step the user can undo.
    void clearText();
    QByteArray saveToBytes() const;
    // Throw platform::OrganizerError when the file can't be read or written; a failed load
    // leaves the text as it was.
    void loadFromFile(const QString& fileName);
    void saveToFile(const QString& fileName) const;
    // One print job under the title; the document is paginated for the printer.
    void print(QPrinter& printer, const QString& title) const;

    bool isModified() const;
    void setModified(bool modified);
    bool canUndo() const;

    // Paragraph attributes of the paragraph holding the selection start, in points. FirstIndent
    // is the first line's indent from the left margin, LeftIndent the following lines' indent
    // relative to the first line, RightIndent the indent from the right margin. Setting one
    // changes every selected paragraph and keeps the other two.
    int firstIndent() const;
    int leftIndent() const;
    int rightIndent() const;
    void setFirstIndent(int points);
    void setLeftIndent(int points);
    void setRightIndent(int points);
    // Setting the alignment comes with QTextEdit (setAlignment).
    Qt::Alignment paragraphAlignment() const; // horizontal only
    bool bullets() const;
    void setBullets(bool on);

    QString fontName(Attributes which) const;
    int fontSize(Attributes which) const; // points
    Styles style(Attributes which) const;
    QColor color(Attributes which) const;
    // Name, size and style together.
    QFont font(Attributes which) const;
    void setFontName(Attributes which, const QString& name);
    void setFontSize(Attributes which, int points);
    void setStyle(Attributes which, Styles style);
    void setColor(Attributes which, const QColor& colour);
    // Name, size, style and colour at once.
    void assign(Attributes which, const QFont& font, const QColor& colour);

signals:
    // Files dropped on the text: handed to the window instead of inserted as links.
    void filesDropped(const QStringList& fileNames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTextBlock firstSelectedBlock() const;
    QTextCharFormat charFormat(Attributes which) const;
    void mergeFormat(Attributes which, const QTextCharFormat& format);
    void changeIndents(const std::function<void(double& first, double& left, double& right)>& change);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RichEdit::Styles)
