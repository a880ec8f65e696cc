// Running a program, for cin_tools_support.h until it includes e2e/e2e_support.h, which holds it.
#pragma once

#include "e2e/e2e_support.h"
