#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace cartelio {

// The scale at which the canvas shows the page: one of the steps from 1/16 to 8 (a
// fraction numerator / denominator in lowest terms). Screen positions are canvas pixels
// (logical pixels from the canvas's top-left corner); page positions are page pixels.
class ViewScale {
public:
    static constexpr int kStepCount = 15;
    static constexpr int kFullStep = 8;   // 100 %

    ViewScale() = default;
    // The step clamped to 0 .. kStepCount - 1.
    static ViewScale AtStep(int step);
    // The largest step at which a page of `page` pixels fits in `room` (100 % at most);
    // the smallest step when none does.
    static ViewScale Fitting(QSize page, QSize room);

    int Step() const { return m_step; }
    int Numerator() const;
    int Denominator() const;
    bool IsFull() const { return m_step == kFullStep; }
    bool Reduces() const { return m_step < kFullStep; }
    double Factor() const { return double(Numerator()) / Denominator(); }
    // "25 %", "12,5 %", "150 %".
    QString Label() const;

    // The page pixel a pointer at `screen` points at: the one the canvas shows at the
    // centre of the screen pixel under it. Any position, inside the canvas or not.
    QPoint ToPage(QPointF screen) const;
    // The same for a page position kept to sub-pixel precision.
    QPointF ToPageF(QPointF screen) const;
    // The screen pixel that shows page pixel `page` (the top-left one of those that do).
    QPoint ToScreen(QPoint page) const;
    // The canvas size for a page of `page` pixels: every page pixel shown.
    QSize ToScreen(QSize page) const;
    // The screen pixels that show any part of the page pixels in `page`.
    QRect ToScreen(const QRect& page) const;
    // The page pixels that any of the screen pixels in `screen` show.
    QRect ToPage(const QRect& screen) const;

    friend bool operator==(ViewScale a, ViewScale b) { return a.m_step == b.m_step; }

private:
    int m_step = kFullStep;
};

} // namespace cartelio
