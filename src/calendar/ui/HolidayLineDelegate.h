#pragma once

#include <QStyledItemDelegate>

namespace cartelio::ui {

// Draws a holiday list line: its text in the holiday's colour (the item's Qt::UserRole,
// 0x00BBGGRR) on black, or in the highlight colours when selected, vertically centred,
// with a 1-pixel black line along the bottom row. Lines are 14 pixels taller than usual.
class HolidayLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kExtraHeight = 14;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace cartelio::ui
