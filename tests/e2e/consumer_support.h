// The input methods' tools, for live_session.h until it includes e2e/e2e_support.h, which has them.
#pragma once

#include "e2e/e2e_support.h"
