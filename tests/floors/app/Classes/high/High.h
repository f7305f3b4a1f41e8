#pragma once

#include "app/Classes/low/Low.h"
