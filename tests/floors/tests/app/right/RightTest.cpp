#include "app/Classes/right/Right.h"

#include "../left/LeftFixture.h"
