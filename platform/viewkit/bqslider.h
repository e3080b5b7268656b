// A slider that paints itself in the skin's colours: a rounded groove, the part
// up to the handle filled, a round handle, and tick marks beside the groove
// (above it for TicksAbove, every tickInterval, else every pageStep).
//
// All user input goes through one path (moveByUser): a press on the groove
// jumps the handle there and starts a drag, a press on the handle drags it,
// the arrow keys step by singleStep, Page Up/Down by pageStep, Home/End go to
// the ends, the wheel steps by singleStep a notch (pageStep with Ctrl or
// Shift). Each such move that changes the value emits actionTriggered
// (QAbstractSlider::SliderMove) and then the valueChanged it causes; a user
// action that cannot change the value (a key at the end of the range) emits
// neither, so a caller that waits for the valueChanged after an action is never
// left waiting. Values set by the program (setValue, setRange) emit
// valueChanged only, as in every QAbstractSlider.
//
// Skin (each an invalid colour by default, which takes the palette's):
// qproperty-grooveColor, qproperty-fillColor, qproperty-handleColor,
// qproperty-handleBorderColor, qproperty-tickColor.
#pragma once

#include "viewkit_export.h"

#include <QColor>
#include <QSlider>

class VIEWKIT_EXPORT BqSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor grooveColor READ grooveColor WRITE setGrooveColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor handleColor READ handleColor WRITE setHandleColor)
    Q_PROPERTY(QColor handleBorderColor READ handleBorderColor WRITE setHandleBorderColor)
    Q_PROPERTY(QColor tickColor READ tickColor WRITE setTickColor)
public:
    explicit BqSlider(QWidget *parent = nullptr);
    explicit BqSlider(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~BqSlider() override;

    QColor grooveColor() const { return m_grooveColor; }
    void setGrooveColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor handleColor() const { return m_handleColor; }
    void setHandleColor(const QColor &color);
    QColor handleBorderColor() const { return m_handleBorderColor; }
    void setHandleBorderColor(const QColor &color);
    QColor tickColor() const { return m_tickColor; }
    void setTickColor(const QColor &color);

    // Geometry in widget coordinates: the groove, the handle at the slider
    // position, and the pixel along the groove where a value sits.
    QRect grooveRect() const;
    QRect handleRect() const;
    int pixelForValue(int value) const;
    int valueForPixel(int pixel) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The one path of user moves: bounds the value (see userBound) and, when
    // it differs from the current one, emits actionTriggered then valueChanged
    // (while dragging without tracking, the value follows on release).
    void moveByUser(int value);
    // Where a user move may go; the seeking bar keeps it in its usable range.
    virtual int userBound(int value) const;
    // false: the slider shows but takes no input (presses are swallowed, keys
    // and the wheel pass on to the parent).
    virtual bool acceptsUserInput() const { return true; }

    // Painting steps, in this order; overriders may call the base first.
    virtual void paintTrack(QPainter &painter);
    virtual void paintHandles(QPainter &painter);

    // Room below the groove, across the slider, that a subclass draws into.
    virtual int extraBelow() const { return 0; }

    // Axis helpers: "along" is the slider's direction, "across" the other one.
    bool isHorizontal() const { return orientation() == Qt::Horizontal; }
    int alongOf(const QPoint &point) const;
    int acrossOf(const QPoint &point) const;
    QRect axisRect(int along, int across, int length, int thickness) const;
    // Across position of the groove's centre line.
    int grooveCentre() const;
    bool isUpsideDown() const;

    static constexpr int HandleDiameter = 12;
    static constexpr int GrooveThickness = 4;
    static constexpr int TickLength = 4;

    QColor effectiveGroove() const;
    QColor effectiveFill() const;
    QColor effectiveHandle() const;
    QColor effectiveHandleBorder() const;
    QColor effectiveTick() const;

    // The whole groove in its colour, and a part of it between two values in another.
    void paintGroove(QPainter &painter) const;
    void fillGrooveSpan(QPainter &painter, int fromValue, int toValue, const QColor &color,
                        int thickness = GrooveThickness) const;
    void paintRoundHandle(QPainter &painter, int value) const;

private:
    int crossExtent() const;
    int ticksAboveSpace() const;
    int ticksBelowSpace() const;
    void setColor(QColor &slot, const QColor &color);

    QColor m_grooveColor;
    QColor m_fillColor;
    QColor m_handleColor;
    QColor m_handleBorderColor;
    QColor m_tickColor;
    int m_dragOffset = 0;
    int m_wheelRemainder = 0;
    bool m_dragging = false;
};
