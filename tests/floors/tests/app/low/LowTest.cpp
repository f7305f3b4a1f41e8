#include "app/Classes/low/Low.h"

#include "../high/HighFixture.h"
#include "LowFixture.h"
