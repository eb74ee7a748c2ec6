#pragma once

#include "ui/home/HomeRoutes.h"

// The home's routes with the screens built so far in place of their
// stand-ins: what the application starts with (tests of the real routes
// take them too).
HomeRoutes builtHomeRoutes();
