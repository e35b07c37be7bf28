#include "ColoursState.h"
