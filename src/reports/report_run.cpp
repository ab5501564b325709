/*
 * Lays a report out in one pass over the roster and later redraws single pages by reading their
 * records again. begin(), seekFirst(), repeated runBatch() calls and finish() make the pass,
 * during which pageStarted() notes the record, totals and place each page starts from. drawPage()
 * goes back to that record and feeds a second Report until the page is full. Pass and redraw share
 * the reader, current_ and the two totals, so pages can be redrawn only after the pass has
 * finished. Readers that can't go back have their pages drawn during the pass instead.
 */
#include "reports/report_run.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/errors.h"
#include "data/message_boxes.h"
#include "data/warnings.h"
#include "reports/report_painting.h"

namespace velmora::reports {

namespace {

// Variable numbers: the two total fields, the model's first photo, then the record fields in
// the order asked for.
constexpr int kCategoryTotal = 0;
constexpr int kCollectionTotal = 1;
constexpr int kFirstPhoto = 2;
// Has to stay the highest of these numbers, because record fields are numbered upwards from it
// without limit.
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

// A page's fingerprint: the records read for it, in order, each as the file holds it.
constexpr uint64_t kNothingRead = 0x6a09e667f3bcc908ULL;

// Mixes the bytes eight at a time; memcpy is used because they need not be aligned for a 64-bit
// read.
uint64_t recordHash(const data::Record& record) {
    uint64_t hash = 0x9e3779b97f4a7c15ULL;
    const auto take = [&hash](const void* bytes, size_t size) {
        const auto* at = static_cast<const unsigned char*>(bytes);
        uint64_t word = 0;
        for (; size >= sizeof word; size -= sizeof word, at += sizeof word) {
            std::memcpy(&word, at, sizeof word);
            hash = std::rotl((hash ^ word) * 0xbf58476d1ce4e5b9ULL, 29);
        }
        word = size;
        std::memcpy(&word, at, size);
        // This step runs even when no bytes are left over, so an empty memo also changes the hash.
        hash = std::rotl((hash ^ word) * 0x94d049bb133111ebULL, 31);
    };
    const std::span<const uint8_t> bytes = record.bytes();
    take(bytes.data(), bytes.size());
    // The memo is hashed apart from the record's fixed bytes, so an edit to the memo alone also
    // marks the page as changed.
    const std::string_view memo = record.memo();
    take(memo.data(), memo.size());
    return hash;
}

// The rotation and multiplication make order count: the same two records read the other way round
// give another fingerprint, which a plain XOR would not.
uint64_t followedBy(uint64_t fingerprint, uint64_t record) {
    return std::rotl(fingerprint, 17) * 0xff51afd7ed558ccdULL ^ record;
}

// Over the page header's top margin, on white, so that it is read before anything else.
void paintChangedNote(QPainter& painter, const ReportLayout& layout) {
    // x and width are already measured on the sheet, hence the band corner of 0, 0 in the call
    // below.
    const Item note = text(ReportRun::kChangedNote, layout.pageArea.x, 180, layout.pageArea.width,
                           0, Align::Left, arial(8, true));
    paintText(painter, note, reportFont(note.font), 0, 0, QString::fromLatin1(note.text.c_str()),
              true, 0);
}

}  // namespace

// Members are built in the order they are declared, not as listed here: current_ and inputs_ exist
// before runScope() uses them, and scope_ and fields_ before report_ receives this object as its
// source of values. Keep that order when adding members.
ReportRun::ReportRun(const ReportDefinition& definition, RosterReader& reader, RunInputs inputs)
    : definition_(definition),
      reader_(reader),
      inputs_(std::move(inputs)),
      scope_(runScope()),
      report_(definition.layout, *this, inputs_.runDate),
      sinceResume_(kNothingRead) {}

ReportRun::~ReportRun() = default;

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
    // Stays on across the batches until finish() turns it off, also for a run that is given up.
    reader_.hint("QUICKSCAN=on");
}

bool ReportRun::seekFirst() {
    // A failed start only warns; whether the run goes on is decided by the first read.
    if (reader_.start(definition_.key) != data::NoError) {
        data::ShowWarning(data::WarningViewOpen);
    }
    // The first record is read before the report is opened, so an empty roster opens none.
    if (!readStep()) {
        return false;
    }
    // Three ways to go: a straight run draws into the caller's pages, a reader that can't go back
    // draws into held_, and otherwise only the page starts are noted.
    if (!straight_ && !reader_.returns()) {
        held_ = std::make_unique<DrawnPages>();
    }
    if (straight_ || held_) {
        report_.open(straight_ ? straight_ : held_.get());
    } else {
        report_.paginate(
            [this](int page, const Report::State& before) { pageStarted(page, before); });
    }
    return true;
}

// Has to follow each read and precede printDetail(), as value() hands out these members and not
// the record's field. The collection total starts from the category total, already cut to its
// places.
void ReportRun::takeRecordTotals() {
    if (definition_.insuranceTotals) {
        categoryTotal_ =
            assignTotal(current_.decimal(data::roster::CURRENTVALUE), kCategoryTotalDigits);
        collectionTotal_ = assignTotal(categoryTotal_, kCollectionTotalDigits);
    }
}

bool ReportRun::passes() const {
    // A report without a selection is tested against a blank record, so passesSelection() always
    // has one to compare with.
    return passesSelection(definition_, current_,
                           inputs_.selected ? *inputs_.selected : noSelection_);
}

void ReportRun::processRecord() {
    takeRecordTotals();
    const bool printed = passes();
    if (printed) {
        report_.printDetail();
    }
    // A page is drawn again from the detail printed last before it, read once more; before the
    // first detail, from the record read last (or the key's start).
    if (printed || !printedAny_) {
        printedAny_ = printedAny_ || printed;
        resume_ = reader_.recordNumber();
        resumeRead_ = read_;
        // The chain restarts with the resume record's own hash because drawPage() reads that
        // record first and hashes it too.
        sinceResume_ = followedBy(kNothingRead, lastRead_);
    }
}

// Runs while a detail is being printed, before processRecord() moves the resume point. If record
// 40 was printed last, 41 and 42 were rejected and 43 opens the page, resume_ is still 40 and
// sinceResume_ covers 40 to 43.
void ReportRun::pageStarted(int page, const Report::State& before) {
    // A page ends where the next one starts (or with the report): what it was laid out from
    // is all read by then.
    if (page > 1) {
        // When page 3 starts, page 2 is closed, which is at index 1.
        starts_[static_cast<size_t>(page - 2)].fingerprint = pageFingerprint_;
    }
    pageFingerprint_ = sinceResume_;
    // The fingerprint stays 0 until the next page starts, or until finish() for the last page.
    starts_.push_back(PageStart{resume_, resumeRead_, 0, before.place});
    startTotals_.insert(startTotals_.end(), before.totals.begin(), before.totals.end());
}

bool ReportRun::runBatch() {
    if (completed_ || !report_.isOpen()) {
        return completed_;
    }
    reader_.beginBatch();
    for (int i = 0; i < kBatchSize; ++i) {
        // The record in hand was read by seekFirst() or by the previous round, so it is printed
        // before the next read can replace it.
        processRecord();
        if (!readStep()) {
            completed_ = true;
            break;
        }
    }
    reader_.endBatch();
    return completed_;
}

void ReportRun::finish() {
    // A second call does nothing, so the driver is told once and the report is ended once.
    if (finished_) {
        return;
    }
    finished_ = true;
    reader_.endBatch();
    reader_.hint("QUICKSCAN=off");
    if (completed_) {
        report_.endReport();
        if (!starts_.empty()) {
            // No later page start closes the last page, so its fingerprint is stored here. starts_
            // is empty when the pages were drawn during the pass.
            starts_.back().fingerprint = pageFingerprint_;
        }
    }
}

bool ReportRun::drawable(int number) const {
    // Only a finished run's pages are all there, and its records no longer being read.
    return finished_ && completed_ && number >= 1 && number <= count();
}

std::optional<QPicture> ReportRun::draw(int number) {
    // Held pages need no reading, so they can be had even while the run goes on.
    if (held_) {
        return held_->draw(number);
    }
    if (!drawable(number)) {
        return std::nullopt;
    }
    std::optional<QPicture> picture;
    if (drawPage(number, nullptr, &picture)) {
        return picture;
    }
    // The page's records are gone (the one it started from, or all it had): there is nothing
    // to draw it from.
    picture.emplace();
    // The sheet's full size is set by hand, since the note alone would give a picture only as
    // large as itself.
    picture->setBoundingRect(
        QRect(0, 0, definition_.layout.sheetWidth, definition_.layout.sheetHeight));
    QPainter painter(&*picture);
    paintChangedNote(painter, definition_.layout);
    return picture;
}

bool ReportRun::drawOn(int number, QPainter& painter) {
    if (held_) {
        return held_->drawOn(number, painter);
    }
    if (!drawable(number)) {
        return false;
    }
    if (drawPage(number, &painter, nullptr)) {
        return true;
    }
    // The note changes font and pen, which the caller's painter gets back afterwards.
    painter.save();
    paintChangedNote(painter, definition_.layout);
    painter.restore();
    return true;
}

bool ReportRun::drawPage(int number, QPainter* onto, std::optional<QPicture>* picture) {
    const PageStart& start = starts_[static_cast<size_t>(number - 1)];
    // Each page added the same number of totals. With 3 pages and 6 entries that is 2 a page, and
    // page 2 takes the entries at 2 and 3.
    const size_t totals = startTotals_.size() / starts_.size();
    Report::State from{start.place,
                       {startTotals_.begin() + static_cast<std::ptrdiff_t>(totals * (number - 1)),
                        startTotals_.begin() + static_cast<std::ptrdiff_t>(totals * number)}};
    reader_.hint("QUICKSCAN=on");
    reader_.beginBatch();
    uint64_t fingerprint = kNothingRead;
    int64_t read = 0;
    bool resumed = true;
    if (start.resume != 0) {
        // The resume record belongs to what came before this page. It is read again so that
        // current_ and the totals stand as they did when the page began, and it is not printed
        // here.
        resumed = reader_.startAfter(definition_.key, start.resume, current_) == data::NoError;
        fingerprint = followedBy(fingerprint, recordHash(current_));
        read = start.resumeRead;
        takeRecordTotals();
    } else {
        resumed = reader_.start(definition_.key) == data::NoError;
    }
    bool drawn = false;
    if (resumed) {
        if (!drawer_) {
            // A second Report does the drawing and is kept for later pages, so the state of the
            // one that laid out the run is left alone.
            drawer_ = std::make_unique<Report>(definition_.layout, *this, inputs_.runDate);
        }
        drawer_->drawPage(
            number, from,
            [&](QPainter& painter) {
                // Both values are looked up when the drawer calls back, so the test covers the
                // records read up to that moment.
                if (fingerprint != start.fingerprint) {
                    paintChangedNote(painter, definition_.layout);
                }
            },
            onto);
        while (!drawer_->pageDrawn()) {
            // The run's end stands: the records it read, and no more.
            if (read >= read_ || reader_.next(current_) != data::NoError) {
                drawer_->endReport();
                break;
            }
            ++read;
            fingerprint = followedBy(fingerprint, recordHash(current_));
            takeRecordTotals();
            if (passes()) {
                drawer_->printDetail();
            }
        }
        drawn = drawer_->pageDrawn();
        if (picture) {
            *picture = drawer_->takeDrawnPage();
        }
        drawer_->close(nullptr);
    }
    // Reached whether or not the start succeeded, so batch and hint are closed on either path.
    reader_.endBatch();
    reader_.hint("QUICKSCAN=off");
    return drawn;
}

bool ReportRun::readStep() {
    const int code = reader_.next(current_);
    if (code != data::NoError) {
        // Running out of records is the normal end and stays silent. Other errors warn, but both
        // end the run the same way and leave it completed.
        if (code != data::NoRecordErr) {
            data::ShowWarning(data::WarningRecordRetrieval, "roster");
        }
        return false;
    }
    ++read_;
    lastRead_ = recordHash(current_);
    // Two chains grow with each record: one since the resume point, from which the next page will
    // begin, and one for the page being laid out.
    sinceResume_ = followedBy(sinceResume_, lastRead_);
    pageFingerprint_ = followedBy(pageFingerprint_, lastRead_);
    if (percentage_ < 100) {
        // With an estimate of 1000, records 1 to 9 give 0 and the tenth gives 1, so the callback
        // runs once in ten records. An estimate of 0 counts as 100, and reading more than
        // estimated stays at 100.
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

// Each lookup of a field adds an entry to fields_, even for a name asked for before, and the
// number returned stays valid because entries are never removed. The three fixed names are tried
// first, so a field labelled the same would not be reached.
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
    // With two fields already listed, the third gets number 5, and value(5) finds it at index 2.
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
    // Testing the index itself catches the -1 of an unknown name, which the subtraction and cast
    // would turn into a huge number; such a name gives an empty value.
    if (index < kFirstField || at >= fields_.size()) {
        return {};
    }
    // The record is read at the time of the call, so the same number gives a new value after each
    // read.
    return fieldValue(*fields_[at]->record, fields_[at]->field);
}

}  // namespace velmora::reports
