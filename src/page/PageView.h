#pragma once

#include <QString>

namespace cartelio {

class Surface;

enum class Pointer { Arrow, Cross };

// What the page needs of the window that shows it (the canvas and the main window).
class PageView {
public:
    virtual ~PageView() = default;
    // Copies the page raster onto the canvas and redraws it on screen.
    virtual void ShowPage(const Surface& page) = 0;
    // Fits the canvas (and the window around it) to a picture of this size.
    virtual void FitToPicture(int width, int height) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetPointer(Pointer pointer) = 0;
};

// A view that shows nothing, for code that runs without a window.
class NullPageView final : public PageView {
public:
    void ShowPage(const Surface&) override {}
    void FitToPicture(int, int) override {}
    void SetCaption(const QString&) override {}
    void SetPointer(Pointer) override {}
};

} // namespace cartelio
