#pragma once
// Moved: include "platform/engine/runtime/Runtime.h". This forwarder stays only while branches take the move.
#include "platform/engine/runtime/Runtime.h"
