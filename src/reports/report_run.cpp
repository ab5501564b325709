#include "reports/report_run.h"

#include <algorithm>

#include "data/errors.h"
#include "data/message_boxes.h"
#include "data/warnings.h"

namespace velmora::reports {

namespace {

// Variable numbers: the source in the upper bits, the field below.
enum Source : int { RosterField = 1, UserField = 2, SelectedField = 3, TotalField = 4 };
constexpr int kSourceShift = 8;
constexpr int kCategoryTotal = 0;
constexpr int kCollectionTotal = 1;

constexpr int kCategoryTotalDigits = 11;
constexpr int kCollectionTotalDigits = 13;
constexpr int kTotalPlaces = 2;

int encode(Source source, int field) {
    return (source << kSourceShift) | field;
}

// The value as a total field of `digits` digits holds it; a value too large for it stays
// as it was, as the field would.
data::Decimal assignTotal(const data::Decimal& value, int digits) {
    const data::Decimal rescaled = value.rescaled(kTotalPlaces);
    return rescaled.digitCount() <= digits ? rescaled : data::Decimal(0, kTotalPlaces);
}

ReportValue fieldValue(const data::Record& record, int field) {
    const data::FieldDef& def = record.def().fields.at(static_cast<size_t>(field));
    if (def.type == data::FieldType::Decimal) {
        return ReportValue::ofNumber(record.decimal(field));
    }
    return ReportValue::ofText(record.string(field));
}

}  // namespace

ReportRun::ReportRun(const ReportDefinition& definition, RosterReader& reader, RunInputs inputs,
                     PageImageFolder* folder)
    : definition_(definition),
      reader_(reader),
      inputs_(std::move(inputs)),
      report_(definition.layout, *this, inputs_.runDate, folder) {}

void ReportRun::begin() {
    estimate_ = reader_.records();
    read_ = 0;
    percentage_ = 0;
    shown_ = 0;
    reader_.hint("QUICKSCAN=on");
}

bool ReportRun::seekFirst() {
    if (reader_.start(definition_.key) != data::NoError) {
        data::ShowWarning(data::WarningViewOpen);
    }
    if (!readStep()) {
        return false;
    }
    if (!report_.open(&pages_)) {
        data::MessageBox box;
        box.caption = "Report Error";
        box.text =
            "The report cannot be prepared: there is no private folder for its pages in "
            "the temporary folder.";
        data::messageBoxes().show(box);
        return false;
    }
    return true;
}

bool ReportRun::runBatch() {
    if (completed_ || !report_.isOpen()) {
        return completed_;
    }
    reader_.beginBatch();
    for (int i = 0; i < kBatchSize; ++i) {
        if (definition_.insuranceTotals) {
            categoryTotal_ =
                assignTotal(current_.decimal(data::roster::CURRENTVALUE), kCategoryTotalDigits);
            collectionTotal_ = assignTotal(categoryTotal_, kCollectionTotalDigits);
        }
        if (passesSelection(definition_, current_,
                            inputs_.selected ? *inputs_.selected : noSelection_)) {
            report_.printDetail();
        }
        if (!readStep()) {
            completed_ = true;
            break;
        }
    }
    reader_.endBatch();
    return completed_;
}

void ReportRun::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    reader_.endBatch();
    reader_.hint("QUICKSCAN=off");
    if (completed_) {
        report_.endReport();
    }
}

bool ReportRun::readStep() {
    const int code = reader_.next(current_);
    if (code != data::NoError) {
        if (code != data::NoRecordErr) {
            data::ShowWarning(data::WarningRecordRetrieval, "roster");
        }
        return false;
    }
    ++read_;
    if (percentage_ < 100) {
        const int64_t percent = estimate_ > 0 ? read_ * 100 / estimate_ : 100;
        percentage_ = static_cast<int>(std::min<int64_t>(percent, 100));
        if (percentage_ != shown_) {
            shown_ = percentage_;
            if (onProgress) {
                onProgress(shown_, progressText(shown_));
            }
        }
    }
    return true;
}

std::string ReportRun::progressText(int percent) {
    std::string number = std::to_string(percent);
    if (number.size() < 3) {
        number.insert(0, 3 - number.size(), ' ');
    }
    return number + "% Completed";
}

int ReportRun::variableIndex(std::string_view name) const {
    if (name == "CategoryTotal") {
        return encode(TotalField, kCategoryTotal);
    }
    if (name == "CollectionTotal") {
        return encode(TotalField, kCollectionTotal);
    }
    const data::FileDef& roster = data::fileDef(data::FileId::Roster);
    const data::FileDef& user = data::fileDef(data::FileId::Rruser);
    const std::string_view prefix = name.substr(0, name.find(':'));
    if (prefix == roster.prefix) {
        const int field = roster.fieldIndex(name);
        return field >= 0 ? encode(RosterField, field) : -1;
    }
    if (prefix == user.prefix) {
        const int field = user.fieldIndex(name);
        return field >= 0 ? encode(UserField, field) : -1;
    }
    if (inputs_.selected && prefix == inputs_.selected->def().prefix) {
        const int field = inputs_.selected->def().fieldIndex(name);
        return field >= 0 ? encode(SelectedField, field) : -1;
    }
    return -1;
}

ReportValue ReportRun::value(int index) const {
    const int field = index & ((1 << kSourceShift) - 1);
    switch (index >> kSourceShift) {
        case RosterField:
            return fieldValue(current_, field);
        case UserField:
            return fieldValue(inputs_.user, field);
        case SelectedField:
            return fieldValue(*inputs_.selected, field);
        case TotalField:
            return ReportValue::ofNumber(field == kCategoryTotal ? categoryTotal_
                                                                 : collectionTotal_);
        default:
            break;
    }
    return {};
}

}  // namespace velmora::reports
