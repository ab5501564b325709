#include "reports/roster_reader.h"

#include "data/errors.h"
#include "data/store_photos.h"

namespace velmora::reports {

StoreRosterReader::StoreRosterReader(data::DataFile& shared)
    : shared_(shared), view_(data::FileId::Roster, shared.store()) {}

StoreRosterReader::~StoreRosterReader() {
    burst_.reset();
    view_.close();
}

int64_t StoreRosterReader::records() {
    return shared_.records();
}

void StoreRosterReader::hint(std::string_view setting) {
    if (setting == "QUICKSCAN=on") {
        quickScan_ = true;
    } else if (setting == "QUICKSCAN=off") {
        quickScan_ = false;
        burst_.reset();
    }
}

int StoreRosterReader::start(int key) {
    if (!view_.isOpen()) {
        if (const int code = view_.open(); code != 0) {
            return code;
        }
    }
    view_.setOrder(key);
    return 0;
}

int StoreRosterReader::next(data::Record& into) {
    const int code = view_.next();
    if (code == 0) {
        into = view_.record();
    }
    return code;
}

int64_t StoreRosterReader::firstPhoto() {
    std::vector<data::PhotoInfo> photos;
    if (data::listPhotos(view_, view_.recordNumber(), &photos) != 0 || photos.empty()) {
        return 0;
    }
    return photos.front().id;
}

void StoreRosterReader::beginBatch() {
    if (quickScan_ && !burst_) {
        burst_.emplace(shared_.store());
    }
}

void StoreRosterReader::endBatch() {
    // Never kept between two events: other stations' writers would wait for it.
    burst_.reset();
}

}  // namespace velmora::reports
