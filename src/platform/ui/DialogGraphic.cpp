#include "DialogGraphic.h"

#include "DialogKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace cartelio::ui {

DialogGraphic::DialogGraphic(QWidget* parent, QRect geometry, bool bordered, bool reportsClicks)
    : QWidget(parent), m_bordered(bordered), m_reportsClicks(reportsClicks)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(geometry);
    FitPicture();
}

void DialogGraphic::Fill(Colour colour)
{
    m_picture.ClearTarget(colour);
    update();
}

void DialogGraphic::resizeEvent(QResizeEvent*) { FitPicture(); }

void DialogGraphic::FitPicture()
{
    const int inset = m_bordered ? 2 : 0;
    const QSize size(std::max(0, width() - inset), std::max(0, height() - inset));
    if (size == m_picture.Size())
        return;
    Surface resized(size.width(), size.height(), kWhite);
    resized.CopyBitmap(m_picture);
    m_picture = std::move(resized);
}

void DialogGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int inset = m_bordered ? 1 : 0;
    if (m_bordered) {
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    painter.drawImage(inset, inset, m_picture.Image());
}

void DialogGraphic::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_reportsClicks && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QWidget::mouseReleaseEvent(event);
}

DialogGraphic* AddGraphic(QWidget* parent, int id, const QString& name, QRect geometry, bool bordered,
                           bool reportsClicks)
{
    auto* control = new DialogGraphic(parent, geometry, bordered, reportsClicks);
    NameControl(control, id, name);
    control->Fill(kWhite);
    if (reportsClicks)
        control->setCursor(Qt::PointingHandCursor);
    return control;
}

} // namespace cartelio::ui
