#pragma once
// The tween library's front door: tweens of values and engine objects, sequences, shakes, eases and the
// global controls.
#include "platform/tween/control.h"
#include "platform/tween/ease.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/sequence.h"
#include "platform/tween/shake.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_types.h"
#include "platform/tween/tweener.h"
