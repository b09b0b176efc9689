#pragma once
// Moved: include "platform/engine/render/Renderer.h". This forwarder stays only while branches take the move.
#include "platform/engine/render/Renderer.h"
