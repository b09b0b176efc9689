#pragma once
// Moved: include "platform/engine/scene/Component.h". This forwarder stays only while branches take the move.
#include "platform/engine/scene/Component.h"
