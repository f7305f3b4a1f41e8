#pragma once

#include "app/Classes/right/Right.h"
