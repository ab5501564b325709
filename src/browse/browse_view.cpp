#include "browse/browse_view.h"

#include "data/errors.h"

namespace velmora::browse {

using data::FileNotOpenErr;
using data::NoError;

void BrowseView::setSort(const SortOrder& sort) {
    key_ = sort.key;
    filter_ = sort.filter;
}

int BrowseView::open() {
    if (!file_->isOpen()) {
        data::setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    open_ = true;
    return NoError;
}

int BrowseView::setStart() {
    if (!file_->isOpen()) {
        data::setError(FileNotOpenErr);
        return FileNotOpenErr;
    }
    if (key_ >= 0) {
        file_->setOrder(key_);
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
    return file_->reset(position);
}

int BrowseView::read(bool forward) {
    for (;;) {
        const int code = forward ? file_->next() : file_->previous();
        if (code != NoError) {
            return code;
        }
        ++reads_;
        if (!filter_ || filter_(file_->record())) {
            return NoError;
        }
    }
}

int BrowseView::regetWatched(std::string_view position) {
    file_->watch();
    const int code = file_->reget(position);
    if (code == NoError) {
        ++reads_;
    }
    return code;
}

}  // namespace velmora::browse
