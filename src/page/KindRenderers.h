#pragma once

#include "PageObject.h"

#include <array>
#include <functional>

namespace cartelio {

class Surface;

// Draws one object of one kind onto the page raster. `screenMode` is true for the
// screen (red grab frames where the kind has them) and false for a file.
// A renderer may update the settings record it was bound to, as composition requires.
using KindRenderer = std::function<void(Surface& page, PageObject& object, bool screenMode)>;

// The renderer of each object kind, indexed by the kind code. Each module that owns a
// kind installs its renderer (see the Install...Renderers functions of the modules);
// a kind without a renderer is skipped.
struct KindRenderers {
    std::array<KindRenderer, kObjectKindCount> byKind;

    void Set(ObjectKind kind, KindRenderer renderer) { byKind[static_cast<int>(kind)] = std::move(renderer); }
    const KindRenderer& Get(ObjectKind kind) const;
};

// The picture kinds 1, 8, 10 and 11, drawn by the page itself.
void InstallPictureRenderers(KindRenderers& renderers);

// The red frame of an object's box, 1 pixel wide and solid, on the page raster.
void DrawObjectFrame(Surface& page, const PageObject& object);

} // namespace cartelio
