#include "stickers/TSticker.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>

namespace {

// The caption field keeps the height an edit asks for; measured once, as every sticker shares it.
int editHeight()
{
    static const int height = QLineEdit().sizeHint().height();
    return height;
}

} // namespace

TSticker::TSticker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(DefaultWidth, DefaultHeight);
}

int TSticker::captionHeight() const
{
    return m_captionEdit ? m_captionEdit->height() : editHeight();
}

QRect TSticker::captionRect() const
{
    return {Margin, Margin, width() - 2 * Margin, captionHeight()};
}

QRect TSticker::bodyRect() const
{
    const int h = captionHeight();
    return {Margin, h + 2 * Margin, width() - 2 * Margin, height() - h - 3 * Margin};
}

void TSticker::makeFields()
{
    if (m_captionEdit)
        return;
    m_captionEdit = new QLineEdit(this);
    m_bodyEdit = new QTextEdit(this);
    m_captionEdit->setObjectName(QStringLiteral("CaptionEdit"));
    m_bodyEdit->setObjectName(QStringLiteral("BodyEdit"));
    m_captionEdit->setAccessibleName(QStringLiteral("Sticker caption"));
    m_bodyEdit->setAccessibleName(QStringLiteral("Sticker text"));
    m_bodyEdit->setAcceptRichText(true);
    m_captionEdit->setText(m_caption);
    m_bodyEdit->setPlainText(m_body);
    m_caption.clear();
    m_body.clear();
    m_captionEdit->setGeometry(captionRect());
    m_bodyEdit->setGeometry(bodyRect());
    m_captionEdit->installEventFilter(this);
    m_bodyEdit->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_captionEdit);
    m_captionEdit->show();
    m_bodyEdit->show();
}

QLineEdit* TSticker::CaptionEdit()
{
    makeFields();
    return m_captionEdit;
}

QTextEdit* TSticker::BodyEdit()
{
    makeFields();
    return m_bodyEdit;
}

QString TSticker::Caption() const
{
    return m_captionEdit ? m_captionEdit->text() : m_caption;
}

void TSticker::setCaption(const QString& caption)
{
    if (m_captionEdit) {
        m_captionEdit->setText(caption);
        return;
    }
    m_caption = caption;
    update();
}

QString TSticker::bodyText() const
{
    return m_bodyEdit ? m_bodyEdit->toPlainText() : m_body;
}

void TSticker::setBodyText(const QString& text)
{
    if (m_bodyEdit) {
        m_bodyEdit->setPlainText(text);
        return;
    }
    m_body = text;
    update();
}

QStringList TSticker::bodyLines() const
{
    const QString text = bodyText();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TSticker::appendBodyLine(const QString& line)
{
    if (m_bodyEdit) {
        m_bodyEdit->append(line);
        return;
    }
    // As the edit appends: a new paragraph, except into an empty text.
    m_body += m_body.isEmpty() ? line : QLatin1Char('\n') + line;
    update();
}

QString TSticker::Summary() const
{
    return Caption() + QStringLiteral(" : ") + bodyText();
}

void TSticker::setColor(platform::TColor color)
{
    m_color = color;
    update();
}

void TSticker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_captionEdit)
        return;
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
    if (m_captionEdit)
        return;
    // The look of the two fields, until they are made.
    const QPalette& colours = palette();
    for (const QRect& field : {captionRect(), bodyRect()}) {
        if (field.isEmpty())
            continue;
        painter.fillRect(field, colours.base());
        painter.setPen(colours.mid().color());
        painter.drawRect(field.adjusted(0, 0, -1, -1));
    }
    painter.setPen(colours.text().color());
    const QRect caption = captionRect().adjusted(4, 0, -4, 0);
    painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_caption, Qt::ElideRight, caption.width()));
    painter.setClipRect(bodyRect().adjusted(1, 1, -1, -1));
    painter.drawText(bodyRect().adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, m_body);
}

void TSticker::focusInEvent(QFocusEvent* event)
{
    makeFields();
    m_captionEdit->setFocus(event->reason());
}

void TSticker::forwardMouse(QMouseEvent* event)
{
    // Kept here either way: a release over a sticker must not reach the board, where it would add one.
    if (!m_mouseTarget)
        return;
    const QPointF local = m_mouseTarget->mapFrom(this, event->position());
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers());
    QApplication::sendEvent(m_mouseTarget, &forwarded);
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_mouseTarget = nullptr;
}

void TSticker::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!m_mouseTarget && (captionRect().contains(at) || bodyRect().contains(at))) {
        makeFields();
        m_mouseTarget = childAt(at);
    }
    forwardMouse(event);
}

void TSticker::mouseMoveEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void TSticker::mouseReleaseEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void TSticker::mouseDoubleClickEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

bool TSticker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        Q_EMIT entered(this);
    return QWidget::eventFilter(watched, event);
}

StickerRecord TSticker::record() const
{
    StickerRecord record;
    record.Caption = Caption();
    record.Text = bodyLines();
    record.Left = x();
    record.Top = y();
    record.Width = width();
    record.Height = height();
    record.Color = Color();
    return record;
}
