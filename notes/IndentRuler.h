#pragma once

#include <QFrame>

class QLabel;

// Where the indent markers stand for given indents, and the indents a dropped marker gives.
// Pixels on the ruler, indents in points; 4/3 pixels make a point and the text starts 6 pixels
// in. Divisions cut towards zero, as the placing and the reading always did.
namespace RulerArithmetic {

constexpr int TextGutter = 6;

int firstMarkerLeft(int firstIndent);
int leftMarkerLeft(int firstIndent, int leftIndent);
int rightMarkerLeft(int rulerWidth, int rightIndent);

int firstIndentAt(int markerLeft, int dragOffset);
int leftIndentAt(int markerLeft, int dragOffset, int firstIndent);
int rightIndentAt(int rulerWidth, int markerLeft, int dragOffset);

} // namespace RulerArithmetic

// One draggable indent marker: a downward arrow (first line), an upward arrow (following lines)
// or a hollow upward arrow (right indent). It reports the pointer's x within itself.
class RulerMarker : public QWidget
{
    Q_OBJECT
public:
    enum class Shape
    {
        Down,
        Up,
        HollowUp
    };
    RulerMarker(Shape shape, const QString& name, const QRect& geometry, QWidget* parent);

signals:
    void pressed(int x);
    void moved(int x);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Shape m_shape;
};

// The ruler above the text: its ticks drawn from the tick text, a top line, the base line and
// the three indent markers.
class IndentRuler : public QFrame
{
    Q_OBJECT
public:
    explicit IndentRuler(QWidget* parent = nullptr);

    RulerMarker* FirstInd() const { return m_firstInd; }
    RulerMarker* LeftInd() const { return m_leftInd; }
    RulerMarker* RightInd() const { return m_rightInd; }
    QFrame* RulerLine() const { return m_rulerLine; }
    QString text() const { return m_text; }

    // 200 characters: a tab and a bar, 100 times; drawn with the tabs expanded, the bars are ticks.
    void BuildRulerText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RulerResize();

    QString m_text;
    QFrame* m_bevel1;
    QFrame* m_rulerLine;
    RulerMarker* m_firstInd;
    RulerMarker* m_leftInd;
    RulerMarker* m_rightInd;
};
