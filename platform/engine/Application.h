#pragma once
// Moved: include "platform/engine/runtime/Application.h". This forwarder stays only while branches take the
// move.
#include "platform/engine/runtime/Application.h"
