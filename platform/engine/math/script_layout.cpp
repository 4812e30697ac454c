// Compiles the layout checks into every engine build, whether or not a script bridge includes them yet.
#include "platform/engine/math/script_layout.h"
