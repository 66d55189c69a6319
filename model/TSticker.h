#pragma once

#include "platform/Colours.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QTextEdit;

// A sticker: a coloured panel with a caption field and a rich-text body. The board's
// stickers, in creation order, are the sticker data.
class TSticker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 200;
    static constexpr int DefaultHeight = 150;

    explicit TSticker(QWidget* parent = nullptr);

    QLineEdit* CaptionEdit() const { return m_captionEdit; }
    QTextEdit* BodyEdit() const { return m_bodyEdit; }

    QString Caption() const;
    void setCaption(const QString& caption);

    QStringList bodyLines() const;
    void appendBodyLine(const QString& line);

    // Caption, " : " and the whole body text, as the delete question shows it.
    QString Summary() const;

    platform::TColor Color() const { return m_color; }
    void setColor(platform::TColor color);

Q_SIGNALS:
    // The sticker (one of its fields) received the focus.
    void entered(TSticker* sticker);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_captionEdit;
    QTextEdit* m_bodyEdit;
    platform::TColor m_color = platform::Colours::clBtnFace;
};
