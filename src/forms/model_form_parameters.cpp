/*
 * Describes the model form to the form engine as one constant object, built on the first call and
 * shared by reference afterwards. Its lookup rows tie a ROSTER field to the file, field, key and
 * browse procedure that supply its value.
 */
#include "forms/model_form_parameters.h"

#include "runtime/procedure_names.h"

namespace velmora::forms {

using namespace data;

const FormParameters& UpdaterosterParameters() {
    namespace ros = roster;
    // The MODROAD, CATEGORY and MODSCALE rows name the same parent fields and keys as relationOf,
    // so a change there belongs here too. Names cross over for scales: in that file SCALE is the
    // field and MODSCALE the key. Roadname serves two rows but stands once in files.
    static const FormParameters parameters{
        .procedure = runtime::names::Updateroster,
        .file = FileId::Roster,
        .insertTitle = "Add a Model Record",
        .changeTitle = "View/Edit a Model Record",
        // Every field but the number, which the form gives, and the notes.
        .recallFields = {ros::PROMFGR, ros::PROMODEL, ros::PROROAD, ros::PRONUMBER, ros::MODSCALE,
                         ros::MODMFGR, ros::MODMODEL, ros::MODROAD, ros::MODNUMBER,
                         ros::MODMATERIAL, ros::MODPAINT, ros::COST, ros::LOCATION,
                         ros::CURRENTVALUE, ros::CATEGORY},
        .numbering = AutoNumbering{ros::RECORDNUMBER, ros::AUTONUMBER},
        .duplicateKeyName = "ros:autonumber",
        .lookups =
            {
                {ros::MODROAD, FileId::Roadname, roadname::RPTMARK, roadname::ROADNAME,
                 runtime::names::Browseroadname},
                {ros::CATEGORY, FileId::Rrcat, rrcat::CATEGORY, rrcat::RRCATEGORY,
                 runtime::names::Browserrcat},
                {ros::MODSCALE, FileId::Scales, scales::SCALE, scales::MODSCALE,
                 runtime::names::Browsescales},
                {ros::PROROAD, FileId::Roadname, roadname::RPTMARK, roadname::ROADNAME,
                 runtime::names::Browseroadname},
            },
        .files = {FileId::Roadname, FileId::Roster, FileId::Rrcat, FileId::Scales},
    };
    return parameters;
}

}  // namespace velmora::forms
