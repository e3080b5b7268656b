// The seeking bar of the clip and edit previews: a play position (the slider's
// value, with BqSlider's rules for user moves) and two trim handles below the
// groove that mark the start and the end of the part kept, in whole seconds.
//
// Dragging a trim handle emits trimStartChanged or trimEndChanged each time
// its value changes; the program's own calls (setTrimStartEnd, the three
// onTrim... slots, setRange) move the handles without a signal. The handles
// stay inside the range and at least the minimum length apart, which is the
// third argument of setTrimStartEnd (0 allows both at one place).
//
// Bad input gives the nearest valid state: values outside the range are
// brought into it; setTrimStartEnd with the end closer to the start than the
// minimum (or before it) keeps the start and puts the end at the minimum
// length after it, or, at the end of the range, puts the start that far
// before the end; onTrimStartChanged and onTrimEndChanged are held at the
// minimum length from the other handle; a range shorter than the minimum
// length puts the handles at its two ends. A new range brings the handles in
// by the same rules.
//
// Skin: as BqSlider, plus qproperty-trimRangeColor (between the handles) and
// qproperty-trimHandleColor.
#pragma once

#include "bqslider.h"

class VIEWKIT_EXPORT BqTrimSeekingBar : public BqSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor trimRangeColor READ trimRangeColor WRITE setTrimRangeColor)
    Q_PROPERTY(QColor trimHandleColor READ trimHandleColor WRITE setTrimHandleColor)
public:
    explicit BqTrimSeekingBar(QWidget *parent = nullptr);
    explicit BqTrimSeekingBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~BqTrimSeekingBar() override;

    void setTrimStartEnd(int start, int end, int minLength);
    int trimStart() const { return m_start; }
    int trimEnd() const { return m_end; }
    int minTrimLength() const { return m_minLength; }

    // Where a trim handle is drawn (and can be caught), in widget coordinates.
    QRect trimHandleRect(bool end) const;

    QColor trimRangeColor() const { return m_rangeColor; }
    void setTrimRangeColor(const QColor &color);
    QColor trimHandleColor() const { return m_handleColor; }
    void setTrimHandleColor(const QColor &color);

    static constexpr int TrimHandleHeight = 8;
    static constexpr int TrimHandleWidth = 10;

public Q_SLOTS:
    void onTrimStartChanged(int start);
    void onTrimEndChanged(int end);
    // The end handle follows a new length from the start.
    void onTrimLengthChanged(int length);

Q_SIGNALS:
    void trimStartChanged(int value);
    void trimEndChanged(int value);

protected:
    int extraBelow() const override { return TrimHandleHeight; }
    void paintTrack(QPainter &painter) override;
    void paintHandles(QPainter &painter) override;
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Start, End };

    void normalise();
    int boundedStart(int start) const;
    int boundedEnd(int end) const;
    Drag trimHandleAt(const QPoint &point) const;
    void paintTrimHandle(QPainter &painter, bool end) const;
    QColor effectiveRange() const;
    QColor effectiveTrimHandle() const;

    QColor m_rangeColor;
    QColor m_handleColor;
    int m_start = 0;
    int m_end = 0;
    int m_minLength = 0;
    int m_dragOffset = 0;
    Drag m_drag = Drag::None;
};
