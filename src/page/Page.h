#pragma once

#include "KindRenderers.h"
#include "ObjectTable.h"
#include "PageView.h"
#include "platform/Surface.h"

namespace cartelio {

// The page: its object table, its two rasters and the composition that rebuilds
// pageBitmap from the table.
class Page {
public:
    static constexpr int kStartWidth = 794;
    static constexpr int kStartHeight = 955;

    Page();

    ObjectTable objects;
    Surface pageBitmap;          // the composed page shown on the canvas
    Surface backgroundBitmap;    // the picture read; null until one is read
    KindRenderers renderers;

    // Not owned; a NullPageView until a window attaches.
    void SetView(PageView* view) { m_view = view ? view : &m_nullView; }
    PageView& View() { return *m_view; }

    // Draws records 2..Count() onto pageBitmap in order, each by its kind's renderer,
    // then, in screen mode, the red frame of the kinds that have one. Count() is read once.
    // Never clears pageBitmap and never shows it.
    void ComposePage(bool screenMode);
    // Clear pageBitmap to white, copy backgroundBitmap onto it, ComposePage(screen), show.
    void RefreshPage();
    // The first three steps of RefreshPage: the page recomposed, not shown.
    void Recompose();
    // Copies pageBitmap to the canvas and redraws it.
    void ShowPage() { m_view->ShowPage(pageBitmap); }

private:
    NullPageView m_nullView;
    PageView* m_view = &m_nullView;
};

} // namespace cartelio
