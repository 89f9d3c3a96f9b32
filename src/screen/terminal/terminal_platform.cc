#include "screen/terminal/terminal_platform.h"
