#pragma once
// What the railroad, category, scale and user forms are to the form engine.

#include "forms/form_engine.h"

namespace velmora::forms {

const FormParameters& UpdateroadnameParameters();
const FormParameters& UpdaterrcatParameters();
const FormParameters& UpdatescalesParameters();
const FormParameters& UpdateuserParameters();

}  // namespace velmora::forms
