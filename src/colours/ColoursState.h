#pragma once

namespace cartelio {

// State of the colour tools: the favourite colours palette and its guard.
struct ColoursState {
};

} // namespace cartelio
