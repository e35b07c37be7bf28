#pragma once

#include <QImage>
#include <QWidget>

namespace cartelio {
class Editor;
}

namespace cartelio::ui {

// The canvas (control 1001, "Lienzo"): shows the last page raster it was given, one page
// pixel per logical pixel from its top-left corner (a sharp block of device pixels on a
// high-density screen), on white where the raster does not reach. Its size is set by the main window. Mouse input goes to the canvas mouse
// handlers with canvas pixel positions: left press (a double click counts as a press),
// movement while a button is down, left release and right release. A release is
// forwarded also when the pointer has left the canvas since the press, with its position
// (outside the canvas rectangle, possibly negative).
class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(Editor& editor, QWidget* parent);

    // Keeps a copy of `image` (implicitly shared) and schedules a repaint.
    void Show(const QImage& image);
    const QImage& Shown() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Editor& m_editor;
    QImage m_image;
};

} // namespace cartelio::ui
