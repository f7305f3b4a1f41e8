#pragma once

#include "../low/LowFixture.h"
#include "app/Classes/high/High.h"
