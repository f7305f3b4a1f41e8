#pragma once

#include "Vellum/FormNumberInputCore.h"
#include "VellumWidgets/FormNumericInput.h"

class FormNumberInput : public FormNumericInput<FormNumberInputCore> {};
