#pragma once
// Moved: include "platform/engine/tasks/Task.h" and, for what else this header
// held, Executor.h, FrameWaits.h or Routine.h beside it. This forwarder stays
// only while branches take the move.
#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/Task.h"
