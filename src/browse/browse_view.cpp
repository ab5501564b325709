/*
 * Walks one file for a browse, in key or record order, skipping the records its filters drop.
 * setSort stores an order and marks it uncompiled; open, readsKey or restrict then compiles the
 * filter text, decides whether the store can seek the range and works out which fields a read must
 * fill. In key order, setStart, setAtValue and reset set a place and then put words, field mask
 * and range on it; read moves on from there.
 */
#include "browse/browse_view.h"

#include "data/errors.h"

namespace velmora::browse {

using data::FileNotOpenErr;
using data::NoError;

void BrowseView::setFieldsShown(std::vector<int> fields, bool whole) {
    fieldsShown_ = std::move(fields);
    wholeRecords_ = whole;
    compiled_ = false;
}

void BrowseView::alsoShows(int field) {
    fieldsShown_.push_back(field);
    compiled_ = false;
}

// Drops the pointer to the old expression but keeps expressions_, so going back to an order finds
// its text compiled. Clearing errorReported_ lets the next open report a bad filter again.
void BrowseView::setSort(const SortOrder& sort, std::string rangeValue) {
    key_ = sort.key;
    filter_ = sort.filter;
    filterText_ = sort.filterText;
    compiled_ = false;
    expression_ = nullptr;
    compileError_.clear();
    errorReported_ = false;
    range_ = sort.range;
    words_ = sort.words;
    rangeValue_ = std::move(rangeValue);
    ranged_ = false;
}

void BrowseView::compileFilter() {
    compiled_ = true;
    // An order entered again takes the expression its text compiled to: its names are bound to
    // the buffers and variables themselves, which hold the values in force.
    expression_ = nullptr;
    // Expressions are bound to the scope they were compiled with, so a different scope empties the
    // cache.
    if (expressionNames_ != names_) {
        expressions_.clear();
        expressionNames_ = names_;
    }
    if (!filterText_.empty()) {
        auto it = expressions_.find(filterText_);
        if (it == expressions_.end()) {
            static const data::NameScope noNames;
            if (auto compiled = data::Expression::compile(filterText_, names_ ? *names_ : noNames,
                                                          &compileError_)) {
                it = expressions_.emplace(filterText_, std::move(*compiled)).first;
            }
        }
        if (it != expressions_.end()) {
            // A std::map leaves its elements in place when others are added, so this pointer holds
            // until expressions_ is cleared.
            expression_ = &it->second;
        }
    }
    ranged_ = range_.kind != RangeKind::None && key_ >= 0 && (filterText_.empty() || expression_) &&
              file_->rangeSeekable(key_, range_.field);
    markFieldsRead();
}

void BrowseView::markFieldsRead() {
    fieldsRead_.clear();
    // An empty mask means whole records. A caller's filter_ may look at any field, and record
    // order has no key to take components from (key_ is -1).
    if (wholeRecords_ || filter_ || key_ < 0) {
        return;
    }
    const data::FileDef& def = file_->def();
    // The extra slot is for the memo: with 14 fields, 0 to 13 are the fields and 14 the memo.
    fieldsRead_.assign(def.fields.size() + 1, false);
    for (int field : fieldsShown_) {
        fieldsRead_[static_cast<size_t>(field)] = true;
    }
    // Positions are made from the key, and a range's field is compared on every record.
    for (int component : def.keys[key_].components) {
        fieldsRead_[static_cast<size_t>(component)] = true;
    }
    if (range_.kind != RangeKind::None && range_.field >= 0) {
        fieldsRead_[static_cast<size_t>(range_.field)] = true;
    }
    if (expression_) {
        expression_->markFieldsRead(file_->record(), fieldsRead_);
    }
}

int BrowseView::open() {
    if (!file_->isOpen()) {
        data::setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    open_ = true;
    if (!compiled_) {
        compileFilter();
    }
    // A second open with the same bad text returns NoError, until setSort clears errorReported_.
    if (!filterText_.empty() && !expression_ && !errorReported_) {
        // Say once why, and read on unfiltered.
        errorReported_ = true;
        data::setError(data::FilterErr, "Invalid Filter: " + compileError_);
        return data::FilterErr;
    }
    return NoError;
}

std::string BrowseView::readsKey() {
    if (!compiled_) {
        compileFilter();
    }
    if (filter_ || words_) {
        return {};
    }
    // Each text is preceded by its length, so a ';' inside a value cannot pass for a separator:
    // "a;b" goes in as 3:a;b.
    std::string key = std::to_string(key_) + ';' + std::to_string(static_cast<int>(range_.kind)) +
                      ';' + std::to_string(range_.field) + ';' +
                      std::to_string(rangeValue_.size()) + ':' + rangeValue_ + ';' +
                      std::to_string(filterText_.size()) + ':' + filterText_ + ';';
    if (expression_) {
        expression_->appendValuesBeside(file_->record(), key);
    }
    return key;
}

void BrowseView::restrict() {
    if (!compiled_) {
        compileFilter();
    }
    // Both are handed over even when null, which stands for no words and for whole records, so
    // nothing here relies on what an earlier order gave the file.
    file_->keepWords(words_);
    file_->readFields(fieldsRead_.empty() ? nullptr : &fieldsRead_);
    if (!ranged_) {
        return;
    }
    if (range_.kind == RangeKind::NotBlank) {
        file_->setRange(key_, range_.field, {}, true);
    } else {
        file_->setRange(key_, range_.field, rangeValue_);
    }
}

int BrowseView::setStart() {
    if (!file_->isOpen()) {
        data::setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    if (key_ >= 0) {
        file_->setOrder(key_);
        restrict();
    } else {
        file_->setPhysicalOrder();
    }
    return NoError;
}

int BrowseView::setAtValue() {
    if (!file_->isOpen()) {
        data::setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    if (key_ >= 0) {
        file_->setOrderAtValue(key_);
        restrict();
        return NoError;
    }
    // Record order has no key value to look for: the file's current record is the place.
    const std::string here = file_->position(-1);
    if (here.empty()) {
        file_->setPhysicalOrder();
        return NoError;
    }
    return file_->reset(here);
}

int BrowseView::reset(std::string_view position) {
    const int code = file_->reset(position);
    // After a failed reset there is no new place to restrict, so the code goes straight back.
    if (code == NoError && key_ >= 0) {
        restrict();
    }
    return code;
}

// Loops until a record passes both filters or the file returns a code, the end of the order
// included. Dropped records count in reads_ too: three dropped and one kept add 4, while the call
// that meets the end adds nothing.
int BrowseView::read(bool forward) {
    for (;;) {
        const int code = forward ? file_->next() : file_->previous();
        if (code != NoError) {
            return code;
        }
        ++reads_;
        if ((!expression_ || expression_->holds()) && (!filter_ || filter_(file_->record()))) {
            return NoError;
        }
    }
}

// No filter is tested here, so a record that no longer fits the order's filter still comes back
// with NoError.
int BrowseView::regetWatched(std::string_view position) {
    file_->watch();
    const int code = file_->reget(position);
    if (code == NoError) {
        ++reads_;
    }
    return code;
}

}  // namespace velmora::browse
