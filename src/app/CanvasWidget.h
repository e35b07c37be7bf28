#pragma once

#include <QImage>
#include <QWidget>

namespace cartelio {
class Editor;
class Surface;
}

namespace cartelio::ui {

// The canvas (control 1001, "Lienzo"): shows a page raster, one page pixel per logical
// pixel from its top-left corner (a sharp block of device pixels on a high-density
// screen), on white where the raster does not reach. Its size is set by the main window. Mouse input goes to the canvas mouse
// handlers with canvas pixel positions: left press (a double click counts as a press, then opens the object's change),
// movement while a button is down, left release and right release. A release is
// forwarded also when the pointer has left the canvas since the press, with its position
// (outside the canvas rectangle, possibly negative).
class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(Editor& editor, QWidget* parent);

    // Keeps a copy of `image` (implicitly shared) and schedules a repaint: what it shows
    // until the next Show or ShowPage.
    void Show(const QImage& image);
    // Shows `page` itself, without a copy, as it is whenever the canvas is painted, and
    // schedules a repaint of `area` only. `page` must outlive the canvas or the next Show.
    void ShowPage(const Surface& page, const QRect& area);
    const QImage& Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Editor& m_editor;
    QImage m_image;
    const Surface* m_page = nullptr;   // shown instead of m_image when set
};

} // namespace cartelio::ui
