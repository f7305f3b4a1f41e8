#pragma once

#include "Vellum/FormDistanceInputCore.h"
#include "VellumWidgets/FormNumericInput.h"

class FormDistanceInput : public FormNumericInput<FormDistanceInputCore> {};
