/*
 * Describes the railroad, category, scale and user forms to the form engine as constant data. Each
 * function builds its description on the first call and returns the same object by reference from
 * then on, so a caller may keep the reference until the program ends. Members left out of a
 * description keep the defaults of FormParameters.
 */
#include "forms/lookup_form_parameters.h"

#include "runtime/procedure_names.h"

namespace velmora::forms {

using namespace data;

const FormParameters& UpdateroadnameParameters() {
    // Models refer to a railroad by RPTMARK, the parent field in relationOf, so that is the
    // required field and not ROADNAMES.
    static const FormParameters parameters{
        .procedure = runtime::names::Updateroadname,
        .file = FileId::Roadname,
        .insertTitle = "Add a New Railroad",
        .changeTitle = "View/Change a Railroad",
        .recallFields = {roadname::ROADNAMES, roadname::RPTMARK},
        .requiredField = roadname::RPTMARK,
        .requiredFieldName = "Reporting Marks",
    };
    return parameters;
}

const FormParameters& UpdaterrcatParameters() {
    static const FormParameters parameters{
        .procedure = runtime::names::Updaterrcat,
        .file = FileId::Rrcat,
        .insertTitle = "Add a New Category",
        .changeTitle = "View/Change a Category",
        .recallFields = {rrcat::CATEGORY},
        .requiredField = rrcat::CATEGORY,
        .requiredFieldName = "Category",
    };
    return parameters;
}

const FormParameters& UpdatescalesParameters() {
    static const FormParameters parameters{
        .procedure = runtime::names::Updatescales,
        .file = FileId::Scales,
        .insertTitle = "Add a New Scale",
        .changeTitle = "View/Change a Scale",
        .recallFields = {scales::SCALE},
        .requiredField = scales::SCALE,
        .requiredFieldName = "Scale",
    };
    return parameters;
}

const FormParameters& UpdateuserParameters() {
    // No field is named as required here. The missing Help button has its counterpart in
    // UpdateuserDesign, whose help is empty; change the two together.
    static const FormParameters parameters{
        .procedure = runtime::names::Updateuser,
        .file = FileId::Rruser,
        .insertTitle = {},
        .changeTitle = {},  // the designed title stays
        .recallFields = {rruser::USERNAME, rruser::ADDRESS, rruser::LOCATION},
        .changeOnly = true,
        .hasHelpButton = false,
    };
    return parameters;
}

}  // namespace velmora::forms
