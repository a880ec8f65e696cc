// The README's commands, for the live tests until they include e2e/e2e_support.h, which has them.
#pragma once

#include "e2e/e2e_support.h"
