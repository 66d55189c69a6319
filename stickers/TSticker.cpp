#include "stickers/TSticker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <utility>

namespace {

// The caption field keeps the height an edit asks for; measured once, as every sticker shares it.
int editHeight()
{
    static const int height = QLineEdit().sizeHint().height();
    return height;
}

// A sticker not yet used is painted by a pair of real fields that are never shown, so that it
// looks exactly as it will once its own fields are made.
class FieldStamps
{
public:
    // Made on first use and gone with the application, as widgets must be.
    static FieldStamps& instance()
    {
        if (!stamps) {
            stamps = new FieldStamps;
            qAddPostRoutine([] { delete std::exchange(stamps, nullptr); });
        }
        return *stamps;
    }

    void paint(QPainter& painter, const TSticker& sticker, const QString& caption, const QString& body)
    {
        for (QWidget* field : {static_cast<QWidget*>(&m_caption), static_cast<QWidget*>(&m_body)}) {
            field->setPalette(sticker.palette());
            field->setFont(sticker.font());
        }
        m_caption.setText(caption);
        m_caption.setGeometry(sticker.captionRect());
        m_body.setPlainText(body);
        m_body.setGeometry(sticker.bodyRect());
        for (QWidget* field : {static_cast<QWidget*>(&m_caption), static_cast<QWidget*>(&m_body)}) {
            if (field->width() > 0 && field->height() > 0)
                field->render(&painter, field->pos(), QRegion(), QWidget::DrawChildren);
        }
    }

private:
    static inline FieldStamps* stamps = nullptr;
    QLineEdit m_caption;
    QTextEdit m_body;
};

// A sticker is one object for assistive tools whether or not its fields exist yet: named by its
// caption, described by its text. Its fields, once made, are its children.
class StickerAccessible : public QAccessibleWidget
{
public:
    explicit StickerAccessible(TSticker* sticker) : QAccessibleWidget(sticker, QAccessible::Note) {}
    QString text(QAccessible::Text kind) const override
    {
        const auto* sticker = static_cast<const TSticker*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return sticker->Caption();
        case QAccessible::Description:
            return sticker->bodyText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
};

QAccessibleInterface* stickerAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSticker") && object && object->isWidgetType())
        return new StickerAccessible(static_cast<TSticker*>(object));
    return nullptr;
}

} // namespace

TSticker::TSticker(QWidget* parent) : QWidget(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(stickerAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches it; a click goes to the field it lands on (mousePressEvent), not to the caption.
    setFocusPolicy(Qt::TabFocus);
    resize(DefaultWidth, DefaultHeight);
}

QSize TSticker::minimumSizeHint() const
{
    return {2 * Margin + MinimumCaptionWidth, editHeight() + 2 * Margin};
}

int TSticker::captionHeight() const
{
    return editHeight();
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
    m_bodyEdit->setTabChangesFocus(true); // Tab goes on to the next sticker
    m_captionEdit->setText(m_caption);
    m_bodyEdit->setPlainText(m_body);
    m_caption.clear();
    m_body.clear();
    m_captionEdit->setGeometry(captionRect());
    m_bodyEdit->setGeometry(bodyRect());
    m_captionEdit->installEventFilter(this);
    m_bodyEdit->installEventFilter(this);
    // Tab goes through the sticker's fields where the sticker stands, then on to the next one.
    QWidget::setTabOrder(this, m_captionEdit);
    QWidget::setTabOrder(m_captionEdit, m_bodyEdit);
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
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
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
    m_captionEdit->setGeometry(captionRect());
    m_bodyEdit->setGeometry(bodyRect());
}

void TSticker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::Colours::toQColor(m_color));
    if (!m_captionEdit)
        FieldStamps::instance().paint(painter, *this, m_caption, m_body);
}

void TSticker::focusInEvent(QFocusEvent* event)
{
    makeFields();
    m_captionEdit->setFocus(event->reason());
}

QWidget* TSticker::fieldAt(const QPoint& at)
{
    makeFields();
    return m_bodyEdit->geometry().contains(at) ? static_cast<QWidget*>(m_bodyEdit) : m_captionEdit;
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
    if (!m_mouseTarget) {
        // The field the press lands on takes the focus; on the margin, the caption does.
        fieldAt(at)->setFocus(Qt::MouseFocusReason);
        if (captionRect().contains(at) || bodyRect().contains(at))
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
    record.UID = m_uid;
    record.LastModified = m_lastModified;
    return record;
}

void TSticker::setIdentity(const QString& uid, const QDateTime& lastModified)
{
    m_uid = uid;
    m_lastModified = lastModified;
}
