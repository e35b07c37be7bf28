#pragma once

#include <QComboBox>

namespace cartelio::ui {

// An editable drop-down list whose choice is made in its open list only: activated() is
// sent when an item of the open list is chosen (clicked, or Enter in the list) and for
// nothing else. The closed box does not step through its items: the wheel, Up, Page Up
// and Page Down do nothing, Down opens the list. Enter in its edit field leaves the text
// and the choice as they are and is handed to the dialog (its accepting button).
class ChoiceComboBox final : public QComboBox {
public:
    explicit ChoiceComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HandOnEnter(QKeyEvent* event);
};

} // namespace cartelio::ui
