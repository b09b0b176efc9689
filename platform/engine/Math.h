#pragma once
// Moved: include "platform/engine/math/Math.h". This forwarder stays only while branches take the move.
#include "platform/engine/math/Math.h"
