#pragma once

#include <QStyledItemDelegate>

namespace cartelio::ui {

// Draws each item of a font family list in that family (or the installed family that
// stands for it, see InstalledFace) at 12 points, on a single line,
// vertically centred from the item's left edge, in the highlight colours when selected.
// Every item has the same height: `itemHeight` pixels.
class FaceItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FaceItemDelegate(int itemHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font an item of `family` is drawn in.
    static QFont ItemFont(const QString& family);

private:
    int m_itemHeight;
};

} // namespace cartelio::ui
