/*
 * Paints a holiday line entirely by itself, without the base class's paint, and asks for taller
 * lines; the base class still supplies the size that kExtraHeight is added to.
 */
#include "HolidayLineDelegate.h"

#include "platform/Colour.h"

#include <QPainter>

namespace cartelio::ui {

void HolidayLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(rect, selected ? option.palette.highlight() : QBrush(Qt::black));
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : ToQColor(index.data(Qt::UserRole).toInt()));
    painter->setFont(option.font);
    painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // Drawn last so that it also covers the highlight; on an unselected line it merges with the
    // black background.
    painter->setPen(Qt::black);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}

QSize HolidayLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(size.height() + kExtraHeight);
    return size;
}

} // namespace cartelio::ui
