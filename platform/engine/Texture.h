#pragma once
// Moved: include "platform/engine/images/Texture.h". This forwarder stays only while branches take the move.
#include "platform/engine/images/Texture.h"
