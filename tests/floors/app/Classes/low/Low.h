#pragma once

#include "app/Classes/high/High.h"
