// TerminalPlatform: Natter on a real terminal, through ncursesw.
#pragma once

#include "screen/platform.h"
