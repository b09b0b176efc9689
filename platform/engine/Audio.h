#pragma once
// Moved: include "platform/engine/audio/Audio.h". This forwarder stays only while branches take the move.
#include "platform/engine/audio/Audio.h"
