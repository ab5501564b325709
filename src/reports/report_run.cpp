#include "reports/report_run.h"

#include <algorithm>

#include "data/errors.h"
#include "data/message_boxes.h"
#include "data/warnings.h"

namespace velmora::reports {

namespace {

// Variable numbers: the two total fields, the model's first photo, then the record fields in
// the order asked for.
constexpr int kCategoryTotal = 0;
constexpr int kCollectionTotal = 1;
constexpr int kFirstPhoto = 2;
constexpr int kFirstField = 3;

constexpr int kCategoryTotalDigits = 11;
constexpr int kCollectionTotalDigits = 13;
constexpr int kTotalPlaces = 2;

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
      scope_(runScope()),
      report_(definition.layout, *this, inputs_.runDate, folder) {}

data::NameScope ReportRun::runScope() const {
    // The run's own copies: the record it read, the collector's and the selected one.
    data::NameScope scope;
    scope.addRecord(current_);
    scope.addRecord(inputs_.user);
    if (inputs_.selected) {
        scope.addRecord(*inputs_.selected);
    }
    return scope;
}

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
        return kCategoryTotal;
    }
    if (name == "CollectionTotal") {
        return kCollectionTotal;
    }
    if (name == kFirstPhotoVariable) {
        return kFirstPhoto;
    }
    const data::NameBinding* binding = scope_.find(name);
    if (!binding || binding->kind != data::NameBinding::Kind::Field) {
        return -1;
    }
    fields_.push_back(binding);
    return kFirstField + static_cast<int>(fields_.size()) - 1;
}

ReportValue ReportRun::value(int index) const {
    if (index == kCategoryTotal) {
        return ReportValue::ofNumber(categoryTotal_);
    }
    if (index == kCollectionTotal) {
        return ReportValue::ofNumber(collectionTotal_);
    }
    if (index == kFirstPhoto) {
        return ReportValue::ofNumber(data::Decimal(reader_.firstPhoto(), 0));
    }
    const auto at = static_cast<size_t>(index - kFirstField);
    if (index < kFirstField || at >= fields_.size()) {
        return {};
    }
    return fieldValue(*fields_[at]->record, fields_[at]->field);
}

}  // namespace velmora::reports
