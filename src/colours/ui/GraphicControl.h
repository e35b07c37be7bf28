#pragma once

#include "platform/Surface.h"

#include <QWidget>

namespace cartelio::ui {

// A bordered graphic control: a 1-pixel black border around a drawing surface that the
// control keeps across repaints. Its surface is the client area (the geometry less the
// border), created with a black foreground and a white background and cleared to white.
// Mouse positions are reported in client pixels; with `tracksMouse` pointer movements
// are reported without a button held.
class GraphicControl : public QWidget {
    Q_OBJECT
public:
    GraphicControl(QWidget* parent, int id, const QString& name, QRect geometry, bool tracksMouse = false);

    Surface& Target() { return m_surface; }
    const Surface& Target() const { return m_surface; }
    // Shows the surface's current picture.
    void Redraw() { update(); }

signals:
    void PointerMoved(QPoint position);
    void LeftPressed(QPoint position);
    void RightReleased(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int kBorder = 1;
    QPoint ClientPosition(const QMouseEvent* event) const;

    Surface m_surface;
};

} // namespace cartelio::ui
