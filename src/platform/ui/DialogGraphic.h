#pragma once

#include "platform/Surface.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace cartelio::ui {

// A graphic control of a dialog: a fixed-size widget that shows its own picture, a
// Surface the size of its client area (inside the 1-pixel border when it has one). The
// picture keeps what was drawn on it across repaints; call Redraw() after drawing.
// When it reports clicks, a left click sends Clicked().
class DialogGraphic : public QWidget {
    Q_OBJECT
public:
    DialogGraphic(QWidget* parent, QRect geometry, bool bordered, bool reportsClicks);

    Surface& Picture() { return m_picture; }
    const Surface& Picture() const { return m_picture; }
    // Fills the picture with `colour` and redraws it.
    void Fill(Colour colour);
    // Shows the picture's current pixels.
    void Redraw() { update(); }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPicture();

    bool m_bordered;
    bool m_reportsClicks;
    Surface m_picture;
};

// Places a graphic control at `geometry`, named by its id like the other controls, its
// picture white.
DialogGraphic* AddGraphic(QWidget* parent, int id, const QString& name, QRect geometry, bool bordered,
                           bool reportsClicks);

} // namespace cartelio::ui
