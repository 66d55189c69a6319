#pragma once

#include "model/StickerRecord.h"
#include "platform/Colours.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTextEdit;

// A sticker: a coloured panel with a caption field and a rich-text body. The board's
// stickers, in creation order, are the sticker data.
//
// A board may hold a hundred thousand stickers, and an edit field costs a hundred times a plain
// widget, so the two fields are made when the sticker is first used (a press, the focus, or a
// caller asking for them). Until then the sticker keeps its texts and paints their look itself.
class TSticker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 200;
    static constexpr int DefaultHeight = 150;
    static constexpr int Margin = 8;
    // A sticker is never made smaller than its caption field of this width.
    static constexpr int MinimumCaptionWidth = 48;

    explicit TSticker(QWidget* parent = nullptr);

    // Both make the fields when they do not exist yet.
    QLineEdit* CaptionEdit();
    QTextEdit* BodyEdit();
    bool hasFields() const { return m_captionEdit != nullptr; }

    QString Caption() const;
    void setCaption(const QString& caption);

    QStringList bodyLines() const;
    void appendBodyLine(const QString& line);
    // The whole body as plain text, lines separated by '\n'.
    QString bodyText() const;
    void setBodyText(const QString& text);

    // What the database files keep of it.
    StickerRecord record() const;
    // The identity the record keeps: its UID and last change.
    void setIdentity(const QString& uid, const QDateTime& lastModified);
    const QString& uid() const { return m_uid; }

    // Caption, " : " and the whole body text, as the delete question shows it.
    QString Summary() const;

    platform::TColor Color() const { return m_color; }
    void setColor(platform::TColor color);

    // Where the fields lie (or will lie) for the sticker's present size.
    QRect captionRect() const;
    QRect bodyRect() const;
    // The least size that still shows the caption field.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The sticker (one of its fields) received the focus.
    void entered(TSticker* sticker);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeFields();
    int captionHeight() const;
    // The field under a point of the sticker, the caption on the margin; makes the fields.
    QWidget* fieldAt(const QPoint& at);
    // A press that made the fields is handed on to the field under it, with what follows it.
    void forwardMouse(QMouseEvent* event);

    QLineEdit* m_captionEdit = nullptr;
    QTextEdit* m_bodyEdit = nullptr;
    QString m_caption;
    QString m_body;
    QWidget* m_mouseTarget = nullptr;
    platform::TColor m_color = platform::Colours::clBtnFace;
    QString m_uid;
    QDateTime m_lastModified;
};
