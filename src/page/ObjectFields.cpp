/*
 * Compares two records through the kObjectFields table, stopping at the first differing field that
 * affects drawing.
 */
#include "ObjectFields.h"

#include <algorithm>
#include <iterator>

namespace cartelio {

bool SameDrawing(const PageObject& a, const PageObject& b)
{
    return std::all_of(std::begin(kObjectFields), std::end(kObjectFields), [&](const ObjectField& field) {
        return !field.drawing || SameValue(field, a, b);
    });
}

} // namespace cartelio
