#include "reports/roster_reader.h"

#include "data/errors.h"
#include "data/store_photos.h"
#include "data/word_search.h"

namespace velmora::reports {

StoreRosterReader::StoreRosterReader(data::DataFile& shared)
    : shared_(shared), view_(data::FileId::Roster, shared.store()) {}

StoreRosterReader::~StoreRosterReader() {
    burst_.reset();
    view_.close();
}

int64_t StoreRosterReader::records() {
    // The share of the file read tells the progress: the models found are the whole of it.
    if (words_ && prepareFound() == 0)
        return found_.found();
    return shared_.records();
}

void StoreRosterReader::keepFound(std::string utf8) {
    words_ = std::move(utf8);
    prepared_ = false;
}

int StoreRosterReader::prepareFound() {
    if (!view_.isOpen()) {
        if (const int code = view_.open(); code != 0) {
            return code;
        }
    }
    if (prepared_) {
        return 0;
    }
    prepared_ = true;
    const data::WordSearch search = data::parseWords(*words_);
    if (!search.problem.empty()) {
        found_.keepNone();
        return 0;
    }
    data::ReadBurst burst(shared_.store());
    return view_.prepareWords(found_, search);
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
    if (words_) {
        if (const int code = prepareFound(); code != 0) {
            return code;
        }
    }
    view_.setOrder(key);
    if (words_) {
        view_.keepWords(&found_);
    }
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

int64_t StoreRosterReader::recordNumber() const {
    return view_.recordNumber();
}

int StoreRosterReader::startAfter(int key, int64_t number, data::Record& into) {
    if (const int code = start(key); code != 0) {
        return code;
    }
    if (const int code = view_.getByNumber(number); code != 0) {
        return code;
    }
    into = view_.record();
    // The record's own place in the key, as it stands now; read once more to step past it.
    if (const int code = view_.reset(view_.position(key)); code != 0) {
        return code;
    }
    // Setting the read's place lets go of the words it keeps to: a page of a list of models
    // found reads on over those models only, as its run did.
    if (words_) {
        view_.keepWords(&found_);
    }
    return view_.next();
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
