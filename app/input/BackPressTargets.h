#pragma once
// The back button's targets live with the interfaces, so that the panels of
// other subsystems (the session's asset carousel) can implement them.
#include "app/interfaces/BackPressTargets.h"
