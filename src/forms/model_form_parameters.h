#pragma once
// What the model form, Updateroster, is to the form engine: ROSTER with its notes, new models
// numbered and written in advance, and four fields picked from the lookup files.

#include "forms/form_engine.h"

namespace velmora::forms {

const FormParameters& UpdaterosterParameters();

}  // namespace velmora::forms
