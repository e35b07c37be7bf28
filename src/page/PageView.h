#pragma once

#include <QRect>
#include <QString>

namespace cartelio {

class Surface;

enum class Pointer { Arrow, Cross };

// What the page needs of the window that shows it (the canvas and the main window).
class PageView {
public:
    virtual ~PageView() = default;
    // Shows the page raster on the canvas and redraws it on screen.
    virtual void ShowPage(const Surface& page) = 0;
    // The same for the part of the page in `area`; the rest of the canvas keeps what it
    // shows. A view that cannot do less shows the whole page.
    virtual void ShowPageArea(const Surface& page, const QRect& area)
    {
        (void)area;
        ShowPage(page);
    }
    // Until the next ShowPage, the canvas keeps showing the page as it is now, while the
    // page raster is used for something else (the composition for a file) or let go; what
    // it keeps is the part in view as shown, never a copy of the raster.
    virtual void HoldShownPage() {}
    // Fits the canvas (and the window around it) to a picture of this size.
    virtual void FitToPicture(int width, int height) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetPointer(Pointer pointer) = 0;
    // Brings `area` of the page (its top-left part when it is larger) into view, where the
    // view shows only part of the page.
    virtual void Reveal(const QRect& area) { (void)area; }
    // The page point `start` screen pixels right of and below the top-left corner of the
    // part of the page in view; `start` itself for a view of the whole page at 100 %.
    virtual QPoint StartPosition(QPoint start) { return start; }
    // Record `index` has just been inserted (it is the last one).
    virtual void ObjectInserted(int index) { (void)index; }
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
