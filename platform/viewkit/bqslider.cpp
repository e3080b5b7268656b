/*
 * Draws a slider itself and turns mouse, key and wheel input into values. All geometry is worked
 * out along and across the slider's axis, so one set of formulas serves both orientations, and
 * painting and hit testing share the mapping between values and pixels. Input handlers compute a
 * target and hand it to moveByUser(), the single place where limits are applied and where signals
 * are kept in order: the action first, then the value. Subclasses change the behaviour through
 * userBound(), acceptsUserInput() and the paint functions.
 */
#include "bqslider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

BqSlider::BqSlider(QWidget *parent)
    : BqSlider(Qt::Horizontal, parent)
{ }

BqSlider::BqSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{ }

BqSlider::~BqSlider() = default;

void BqSlider::setColor(QColor &slot, const QColor &color)
{
    // Setting an invalid colour brings back the palette's colour, since the effective colours test
    // isValid() whenever they are read.
    slot = color;
    update();
}

void BqSlider::setGrooveColor(const QColor &color)
{
    setColor(m_grooveColor, color);
}

void BqSlider::setFillColor(const QColor &color)
{
    setColor(m_fillColor, color);
}

void BqSlider::setHandleColor(const QColor &color)
{
    setColor(m_handleColor, color);
}

void BqSlider::setHandleBorderColor(const QColor &color)
{
    setColor(m_handleBorderColor, color);
}

void BqSlider::setTickColor(const QColor &color)
{
    setColor(m_tickColor, color);
}

QColor BqSlider::effectiveGroove() const
{
    return m_grooveColor.isValid() ? m_grooveColor : palette().color(QPalette::Mid);
}

QColor BqSlider::effectiveFill() const
{
    return m_fillColor.isValid() ? m_fillColor : palette().color(QPalette::Highlight);
}

QColor BqSlider::effectiveHandle() const
{
    return m_handleColor.isValid() ? m_handleColor : palette().color(QPalette::Button);
}

QColor BqSlider::effectiveHandleBorder() const
{
    return m_handleBorderColor.isValid() ? m_handleBorderColor : palette().color(QPalette::Dark);
}

QColor BqSlider::effectiveTick() const
{
    if (m_tickColor.isValid())
        return m_tickColor;
    QColor color = palette().color(QPalette::WindowText);
    color.setAlpha(150);
    return color;
}

int BqSlider::alongOf(const QPoint &point) const
{
    return isHorizontal() ? point.x() : point.y();
}

int BqSlider::acrossOf(const QPoint &point) const
{
    return isHorizontal() ? point.y() : point.x();
}

// Swaps the axes for a vertical slider, so callers can give positions along and across without
// asking for the orientation.
QRect BqSlider::axisRect(int along, int across, int length, int thickness) const
{
    return isHorizontal() ? QRect(along, across, length, thickness)
                          : QRect(across, along, thickness, length);
}

// True when the minimum lies at the right or the bottom. A horizontal slider in a right-to-left
// layout with normal appearance gives false != true, so its values grow leftwards; inverting the
// appearance turns them back.
bool BqSlider::isUpsideDown() const
{
    // The same reading of direction as QSlider's: vertical sliders grow upwards.
    return isHorizontal() ? invertedAppearance() != (layoutDirection() == Qt::RightToLeft)
                          : !invertedAppearance();
}

int BqSlider::ticksAboveSpace() const
{
    // The 2 extra pixels are the gap that paintEvent() leaves between the handle and the ticks;
    // change both together.
    return (tickPosition() & QSlider::TicksAbove) ? TickLength + 2 : 0;
}

int BqSlider::ticksBelowSpace() const
{
    return (tickPosition() & QSlider::TicksBelow) ? TickLength + 2 : 0;
}

int BqSlider::crossExtent() const
{
    return ticksAboveSpace() + HandleDiameter + ticksBelowSpace() + extraBelow();
}

int BqSlider::grooveCentre() const
{
    const QRect box = contentsRect();
    const int start = isHorizontal() ? box.y() : box.x();
    const int length = isHorizontal() ? box.height() : box.width();
    // Centres the whole stack of tick space, handle and extra space, not just the handle. In a
    // widget too thin for it, qMax starts the stack at the near edge instead of outside it.
    return start + qMax(0, (length - crossExtent()) / 2) + ticksAboveSpace() + HandleDiameter / 2;
}

int BqSlider::pixelForValue(int value) const
{
    const QRect box = contentsRect();
    const int start = isHorizontal() ? box.x() : box.y();
    // Half a handle is left free at each end, so the handle stays inside the box at the minimum
    // and maximum. If HandleDiameter were 20, a box 200 long would have a span of 180 and centres
    // from 10 to 190.
    const int span = qMax(0, (isHorizontal() ? box.width() : box.height()) - HandleDiameter);
    return start + HandleDiameter / 2
        + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, isUpsideDown());
}

int BqSlider::valueForPixel(int pixel) const
{
    const QRect box = contentsRect();
    const int start = isHorizontal() ? box.x() : box.y();
    const int span = qMax(0, (isHorizontal() ? box.width() : box.height()) - HandleDiameter);
    // The inverse of pixelForValue(): offset, span and direction must match there, or the handle
    // drifts from the pointer. Pixels beyond either end give the value at that end, so a drag may
    // leave the widget.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - start - HandleDiameter / 2,
                                           span, isUpsideDown());
}

QRect BqSlider::grooveRect() const
{
    const QRect box = contentsRect();
    const int start = isHorizontal() ? box.x() : box.y();
    const int length = isHorizontal() ? box.width() : box.height();
    // The groove reaches half its thickness past the outermost handle centres, so its round caps
    // are centred on the positions of the minimum and maximum.
    return axisRect(
        start + (HandleDiameter - GrooveThickness) / 2, grooveCentre() - GrooveThickness / 2,
        qMax(GrooveThickness, length - HandleDiameter + GrooveThickness), GrooveThickness);
}

QRect BqSlider::handleRect() const
{
    // Uses the slider position, not the value: without tracking the value stays behind during a
    // drag while the handle must follow the pointer.
    return axisRect(pixelForValue(sliderPosition()) - HandleDiameter / 2,
                    grooveCentre() - HandleDiameter / 2, HandleDiameter, HandleDiameter);
}

QSize BqSlider::sizeHint() const
{
    const int across = crossExtent() + 2;
    return isHorizontal() ? QSize(160, across) : QSize(across, 160);
}

QSize BqSlider::minimumSizeHint() const
{
    const int across = crossExtent() + 2;
    return isHorizontal() ? QSize(HandleDiameter * 2, across) : QSize(across, HandleDiameter * 2);
}

void BqSlider::fillGrooveSpan(QPainter &painter, int fromValue, int toValue, const QColor &color,
                              int thickness) const
{
    // In an upside-down slider the larger value has the smaller pixel, so the ends are sorted
    // here. The added thickness makes room for the round caps; two equal values still draw a dot.
    const int from = pixelForValue(fromValue);
    const int to = pixelForValue(toValue);
    const QRect span = axisRect(qMin(from, to) - thickness / 2, grooveCentre() - thickness / 2,
                                qAbs(to - from) + thickness, thickness);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(span, thickness / 2.0, thickness / 2.0);
}

void BqSlider::paintRoundHandle(QPainter &painter, int value) const
{
    const QPoint centre = isHorizontal() ? QPoint(pixelForValue(value), grooveCentre())
                                         : QPoint(grooveCentre(), pixelForValue(value));
    // The focus ring appears only while input is accepted, so a slider that ignores keys does not
    // look ready for them.
    const bool focused = hasFocus() && acceptsUserInput();
    painter.setPen(QPen(focused ? effectiveFill() : effectiveHandleBorder(), focused ? 2 : 1));
    painter.setBrush(effectiveHandle());
    // The radius is 1 less than half the handle to leave room for the pen, and the half-pixel
    // shift puts the circle on the middle of its centre pixel.
    const double radius = HandleDiameter / 2.0 - 1;
    painter.drawEllipse(QPointF(centre) + QPointF(0.5, 0.5), radius, radius);
}

void BqSlider::paintGroove(QPainter &painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(effectiveGroove());
    painter.drawRoundedRect(grooveRect(), GrooveThickness / 2.0, GrooveThickness / 2.0);
}

void BqSlider::paintTrack(QPainter &painter)
{
    paintGroove(painter);
    fillGrooveSpan(painter, minimum(), sliderPosition(), effectiveFill());
}

void BqSlider::paintHandles(QPainter &painter)
{
    paintRoundHandle(painter, sliderPosition());
}

void BqSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A style sheet's background for the widget still applies.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    // Without a tick interval the page step spaces the ticks. An interval of 0 has to be excluded,
    // because the loop below would never advance.
    const int interval = tickInterval() > 0 ? tickInterval() : pageStep();
    if (tickPosition() != QSlider::NoTicks && interval > 0) {
        painter.setPen(QPen(effectiveTick(), 1));
        const int above = grooveCentre() - HandleDiameter / 2 - 2;
        const int below = grooveCentre() + HandleDiameter / 2 + 2;
        // Counted in 64 bits, since an int would overflow on the step past a maximum near the top
        // of its range.
        for (qint64 value = minimum(); value <= maximum(); value += interval) {
            const int at = pixelForValue(int(value));
            if (tickPosition() & QSlider::TicksAbove) {
                const QRect tick = axisRect(at, above - TickLength, 1, TickLength);
                painter.fillRect(tick, effectiveTick());
            }
            if (tickPosition() & QSlider::TicksBelow) {
                const QRect tick = axisRect(at, below, 1, TickLength);
                painter.fillRect(tick, effectiveTick());
            }
        }
    }
    // The handles are painted last so that they cover the track.
    paintTrack(painter);
    paintHandles(painter);
}

// The hook for narrowing what the user can reach; values the program sets do not pass through it.
int BqSlider::userBound(int value) const
{
    return value;
}

void BqSlider::moveByUser(int value)
{
    // The slider's range is applied first, so an override receives a value already in range and
    // has the final say.
    value = userBound(qBound(minimum(), value, maximum()));
    if (isSliderDown()) {
        // Qt's own drag path: with tracking the move is an action and a value.
        setSliderPosition(value);
        return;
    }
    if (value == this->value())
        return;
    // Outside a drag, setSliderPosition() with tracking on would trigger the action itself, and
    // the call below would send a second one. With tracking off it only moves the position;
    // triggerAction() then emits actionTriggered once and commits the position as the value. This
    // also makes keys and the wheel take effect at once on a slider without tracking.
    const bool tracking = hasTracking();
    setTracking(false);
    setSliderPosition(value);
    setTracking(tracking);
    triggerAction(QAbstractSlider::SliderMove);
}

void BqSlider::mousePressEvent(QMouseEvent *event)
{
    if (!acceptsUserInput()) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int along = alongOf(event->position().toPoint());
    const int handle = pixelForValue(sliderPosition());
    // Remembers where the handle was gripped so that it does not jump to the pointer. With the
    // handle at pixel 50 and a press on it at 53, the offset is 3 and the move asks for pixel 50
    // again. A press beside the handle has offset 0 and brings the handle's centre to the pointer.
    m_dragOffset = handleRect().contains(event->position().toPoint()) ? along - handle : 0;
    m_dragging = true;
    // The slider must be down before the move, so that moveByUser() takes the drag path.
    setSliderDown(true);
    moveByUser(valueForPixel(along - m_dragOffset));
    event->accept();
}

void BqSlider::mouseMoveEvent(QMouseEvent *event)
{
    // A press swallowed because input is off never starts a drag, so the moves after it end here.
    if (!m_dragging) {
        event->ignore();
        return;
    }
    moveByUser(valueForPixel(alongOf(event->position().toPoint()) - m_dragOffset));
    event->accept();
}

void BqSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag leaves the drag running.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    // Without tracking the dragged position becomes the value here.
    setSliderDown(false);
    event->accept();
}

void BqSlider::keyPressEvent(QKeyEvent *event)
{
    if (!acceptsUserInput()) {
        event->ignore();
        return;
    }
    // Kept in 64 bits so that adding a step near the ends of the int range cannot overflow; the
    // target is bounded before it is narrowed.
    qint64 target = value();
    int direction = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right follow the screen: where values grow leftwards, Left raises the value. Up
        // and Down do not depend on the layout.
        direction = isHorizontal() && isUpsideDown() ? 1 : -1;
        break;
    case Qt::Key_Right:
        direction = isHorizontal() && isUpsideDown() ? -1 : 1;
        break;
    case Qt::Key_Up:
        direction = 1;
        break;
    case Qt::Key_Down:
        direction = -1;
        break;
    case Qt::Key_PageUp:
        // The page keys apply invertedControls() here because they leave direction at 0 and so
        // skip the step below. Home and End ignore it.
        target += invertedControls() ? -pageStep() : pageStep();
        break;
    case Qt::Key_PageDown:
        target += invertedControls() ? pageStep() : -pageStep();
        break;
    case Qt::Key_Home:
        target = minimum();
        break;
    case Qt::Key_End:
        target = maximum();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (direction != 0)
        target += qint64(invertedControls() ? -direction : direction) * singleStep();
    event->accept();
    moveByUser(int(qBound(qint64(minimum()), target, qint64(maximum()))));
}

void BqSlider::wheelEvent(QWheelEvent *event)
{
    if (!acceptsUserInput()) {
        event->ignore();
        return;
    }
    // Vertical movement wins; the horizontal part counts only when there is none.
    int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (invertedControls())
        delta = -delta;
    // Qt reports 120 per wheel notch, and fine wheels send less at a time, so the rest is carried
    // over. Three events of 50 add up to 150: one notch, with 30 kept. Division truncates towards
    // zero, so -150 gives -1 and keeps -30.
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    // Part of a notch is accepted although nothing moves, so the parent does not scroll in
    // between.
    if (notches == 0) {
        event->accept();
        return;
    }
    const int step = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        ? pageStep()
        : singleStep();
    const qint64 target
        = qBound(qint64(minimum()), qint64(value()) + qint64(notches) * step, qint64(maximum()));
    const int before = value();
    moveByUser(int(target));
    // At an end the wheel goes on to the parent, so a list around the slider scrolls.
    event->setAccepted(value() != before);
}
