#pragma once

#include "platform/Surface.h"

#include <QFrame>

namespace cartelio::ui {

// A bordered graphic control of the text dialogs: shows a Surface the size of its
// inside (the control's rectangle less its 1-pixel border), keeps it across repaints and,
// while enabled, reports a click of the left button.
class SurfacePanel : public QFrame {
    Q_OBJECT
public:
    SurfacePanel(QWidget* parent, int id, const QString& name, QRect geometry);

    // Draw on it, then call Redraw() to show the result.
    Surface& Target() { return m_surface; }
    const Surface& Target() const { return m_surface; }
    void Redraw() { update(); }
    // Clears it to `colour` and shows it: the look of a colour swatch.
    void PaintSwatch(Colour colour);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Surface m_surface;
};

} // namespace cartelio::ui
