#pragma once

#include "page/PageView.h"
#include "platform/Surface.h"

#include <QImage>
#include <QSize>
#include <vector>

namespace cartelio::testing {

// A page view that keeps what it was asked to do: the last page shown (the canvas),
// how often, the fitted size, the caption and the pointer shapes in order.
class RecordingPageView : public PageView {
public:
    void ShowPage(const Surface& page) override
    {
        shown = page.Image().copy();
        ++showCount;
    }
    void FitToPicture(int width, int height) override { fitted = QSize(width, height); }
    void SetCaption(const QString& text) override { caption = text; }
    void SetPointer(Pointer pointer) override { pointers.push_back(pointer); }

    QImage shown;
    int showCount = 0;
    QSize fitted;
    QString caption;
    std::vector<Pointer> pointers;
};

} // namespace cartelio::testing
