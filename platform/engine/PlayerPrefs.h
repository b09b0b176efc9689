#pragma once
// Moved: include "platform/engine/storage/PlayerPrefs.h". This forwarder stays only while branches take the
// move.
#include "platform/engine/storage/PlayerPrefs.h"
