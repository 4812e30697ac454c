#pragma once
// The engine's math value types in one include.
#include "platform/engine/math/color.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
