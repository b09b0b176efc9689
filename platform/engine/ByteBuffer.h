#pragma once
// Moved: include "platform/engine/base/ByteBuffer.h". This forwarder stays only while branches take the move.
#include "platform/engine/base/ByteBuffer.h"
