#pragma once

#include "platform/ui/DialogKit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace cartelio::testing {

// One row of a dialog's control table: where the control with this id stands and the
// caption it shows (none: a control whose caption is not checked, such as a text box).
struct ControlPlace {
    int id;
    QRect geometry;
    std::optional<QString> caption;
};

// The caption a label, button, check box, option or frame shows.
inline QString CaptionOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return {};
}

// Checks every row: the control exists, stands at its rectangle and shows its caption.
inline void ExpectControlsAt(const QWidget* dialog, const std::vector<ControlPlace>& places)
{
    for (const ControlPlace& place : places) {
        const QWidget* control = ui::FindControl<QWidget>(dialog, place.id);
        ASSERT_NE(control, nullptr) << place.id;
        EXPECT_EQ(control->geometry(), place.geometry) << place.id;
        if (place.caption) {
            EXPECT_EQ(CaptionOf(control), *place.caption) << place.id;
        }
    }
}

} // namespace cartelio::testing
