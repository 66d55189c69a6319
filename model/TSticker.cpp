/*
 * Builds a sticker widget from a caption line edit above a body text edit, laid out with 8-pixel
 * margins that are kept on every resize. It fills its background with its colour, and the event
 * filter emits entered whenever either child gains focus.
 */
#include "model/TSticker.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

TSticker::TSticker(QWidget* parent)
    : QWidget(parent), m_captionEdit(new QLineEdit(this)), m_bodyEdit(new QTextEdit(this))
{
    m_captionEdit->setObjectName(QStringLiteral("CaptionEdit"));
    m_bodyEdit->setObjectName(QStringLiteral("BodyEdit"));
    m_bodyEdit->setAcceptRichText(true);
    const int captionHeight = m_captionEdit->sizeHint().height();
    m_captionEdit->setGeometry(8, 8, DefaultWidth - 16, captionHeight);
    // The body starts 8 pixels below the caption and leaves an 8-pixel bottom margin; 24 is the
    // three vertical gaps, so its bottom lands at 150 - 8.
    m_bodyEdit->setGeometry(8, captionHeight + 16, DefaultWidth - 16, DefaultHeight - captionHeight - 24);
    m_captionEdit->installEventFilter(this);
    m_bodyEdit->installEventFilter(this);
    resize(DefaultWidth, DefaultHeight);
}

QString TSticker::Caption() const
{
    return m_captionEdit->text();
}

void TSticker::setCaption(const QString& caption)
{
    m_captionEdit->setText(caption);
}

QStringList TSticker::bodyLines() const
{
    const QString text = m_bodyEdit->toPlainText();
    // An empty body gives no lines rather than one empty line, since splitting an empty text
    // yields one empty piece.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TSticker::appendBodyLine(const QString& line)
{
    m_bodyEdit->append(line);
}

QString TSticker::Summary() const
{
    return Caption() + QStringLiteral(" : ") + m_bodyEdit->toPlainText();
}

void TSticker::setColor(platform::TColor color)
{
    m_color = color;
    update();
}

void TSticker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int captionHeight = m_captionEdit->height();
    m_captionEdit->resize(w - 16, captionHeight);
    m_bodyEdit->resize(w - 16, h - 24 - captionHeight);
}

void TSticker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::Colours::toQColor(m_color));
}

bool TSticker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        Q_EMIT entered(this);
    // The event is not consumed, so the child still handles its own focus.
    return QWidget::eventFilter(watched, event);
}
