#pragma once

#include "platform/Surface.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace cartelio::ui {

// What a graphic control looks like and what it reports.
struct GraphicStyle {
    bool bordered = true;        // a 1-pixel black border around the picture
    bool reportsClicks = false;  // a left click released inside sends Clicked()
    bool tracksMouse = false;    // pointer moves are reported without a button held
};

// A graphic control of a dialog: a fixed-size widget that shows its own picture, a
// Surface the size of its client area (the geometry less the border when it has one),
// created white with a black foreground and a white background. The picture keeps what
// was drawn on it across repaints; call Redraw() after drawing on it.
//
// Mouse positions are in picture pixels (inside the border). Every control reports a
// left press, a right release and pointer moves (while a button is held, or always with
// `tracksMouse`); only a control that reports clicks sends Clicked() and DoubleClicked().
// A left double click sends Clicked() for its first click, then DoubleClicked() in place
// of the second.
class DialogGraphic : public QWidget {
    Q_OBJECT
public:
    DialogGraphic(QWidget* parent, int id, const QString& name, QRect geometry, GraphicStyle style = {});

    Surface& Picture() { return m_picture; }
    const Surface& Picture() const { return m_picture; }
    // Fills the picture with `colour` and shows it: the look of a colour swatch.
    void Fill(Colour colour);
    // Shows the picture's current pixels.
    void Redraw() { update(); }

signals:
    void Clicked();
    void DoubleClicked();
    void PointerMoved(QPoint position);
    void LeftPressed(QPoint position);
    void RightReleased(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Inset() const { return m_style.bordered ? 1 : 0; }
    QPoint PicturePosition(const QMouseEvent* event) const;
    void FitPicture();

    GraphicStyle m_style;
    Surface m_picture;
    bool m_secondClick = false;   // the press of a double click is down
};

// Places a graphic control at `geometry` in `parent`, named by its id like the other controls.
DialogGraphic* AddGraphic(QWidget* parent, int id, const QString& name, QRect geometry, GraphicStyle style = {});

} // namespace cartelio::ui
