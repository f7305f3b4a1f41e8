#pragma once

#include "app/Classes/left/Left.h"
