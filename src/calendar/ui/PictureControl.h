#pragma once

#include "platform/Colour.h"

#include <QFrame>
#include <QImage>

namespace cartelio::ui {

// A bordered picture control: shows a colour (a swatch) or a picture drawn elsewhere
// (a preview), placed at the control's top-left corner inside the 1-pixel border and
// clipped to it. Reports left-button clicks.
class PictureControl : public QFrame {
    Q_OBJECT
public:
    PictureControl(QWidget* parent, int id, const QString& accessibleName, QRect geometry);

    void SetColour(Colour colour);
    void SetImage(const QImage& image);
    // What the control shows, as last set (a swatch: its colour filling the control).
    const QImage& Shown() const { return m_image; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

} // namespace cartelio::ui
