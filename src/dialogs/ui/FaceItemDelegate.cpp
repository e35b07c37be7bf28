/*
 * Paints each list row as a font family's name written in that family, in the view's palette
 * colours and at a fixed row height. paint gets its font from the static ItemFont, which can also
 * be called without a delegate to obtain the same font, while sizeHint supplies the fixed height.
 */
#include "FaceItemDelegate.h"

#include "platform/Font.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace cartelio::ui {

FaceItemDelegate::FaceItemDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
{
}

QFont FaceItemDelegate::ItemFont(const QString& family)
{
    // A family the system lacks is drawn in the installed one that the page uses for it.
    QFont font(InstalledFace(family));
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

void FaceItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    const QString family = index.data(Qt::DisplayRole).toString();
    // An empty name still gets its background and, when selected, its focus frame.
    if (!family.isEmpty()) {
        painter->setFont(ItemFont(family));
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    }
    if (selected) {
        QStyleOptionFocusRect focus;
        // Assigning through the base class copies the common part, such as rect, state and
        // palette; backgroundColor belongs to the focus option and is set separately.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = palette.highlight().color();
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}

QSize FaceItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays as the base class worked it out.
    size.setHeight(m_itemHeight);
    return size;
}

} // namespace cartelio::ui
