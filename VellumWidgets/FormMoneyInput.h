#pragma once

#include "Vellum/FormMoneyInputCore.h"
#include "VellumWidgets/FormNumericInput.h"

class FormMoneyInput : public FormNumericInput<FormMoneyInputCore> {};
