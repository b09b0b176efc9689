#pragma once
// Moved: include "platform/engine/tasks/MainThread.h". This forwarder stays only while branches take the
// move.
#include "platform/engine/tasks/MainThread.h"
