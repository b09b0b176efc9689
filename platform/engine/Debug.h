#pragma once
// Moved: include "platform/engine/base/Debug.h". This forwarder stays only while branches take the move.
#include "platform/engine/base/Debug.h"
