#pragma once
// One run of a report, without its window: it reads ROSTER from the start of the report's key
// record by record, lays out the detail of every record that passes the selection, keeps the
// progress percentage, and knows whether it ran to the end.  The run draws no page: it notes
// where each one starts (the record to read again, the report's state), and draws a page when
// the preview or the printer asks for it, from there, reading the same records again.  The
// procedure drives it from the progress window's events:
//
//     ReportRun run(definition, reader, inputs);
//     run.onProgress = [&](int percent, const std::string& text) { ... };
//     run.begin();                        // estimate, QUICKSCAN=on
//     if (!run.seekFirst()) ... close     // nothing to print (empty roster, read error)
//     while (!run.runBatch()) ...         // one batch per timer event, until the data ends
//     run.finish();                       // QUICKSCAN=off, last page ended when completed
//     run.pages().draw(7);                // page 7, as the run laid it out
//
// Other stations may change the roster between the run and the drawing of a page.  Each page
// keeps a fingerprint of the records it was laid out from; a page whose records are no longer
// those (changed, added, removed) is drawn from what is there now and says so on its top
// margin, so that a print is never taken for the report it no longer is.
// The run keeps its own copies of the record it read, the collector's record and the selected
// lookup record (taken when the run is made), so what other windows do to the shared record
// buffers between two batches changes nothing that is printed.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/decimal.h"
#include "data/name_scope.h"
#include "data/record.h"
#include "reports/report.h"
#include "reports/report_definition.h"
#include "reports/report_pages.h"
#include "reports/report_values.h"
#include "reports/roster_reader.h"

namespace velmora::reports {

// The variable that names the first photo of the model read (a Photo item's).
inline constexpr char kFirstPhotoVariable[] = "FirstPhoto";

struct RunInputs {
    RunDate runDate;
    data::Record user{data::FileId::Rruser};
    // The selected railroad, category or scale; blank for reports without a selection.
    std::optional<data::Record> selected;
};

class ReportRun : public ValueSource, private ReportPages {
  public:
    static constexpr int kBatchSize = 25;

    // The note on a page whose records another station changed after the run laid it out.
    static constexpr const char* kChangedNote =
        "Models on this page were changed after the report was run: run it again for a current "
        "copy.";

    ReportRun(const ReportDefinition& definition, RosterReader& reader, RunInputs inputs);
    ~ReportRun() override;

    // Called with the new percentage and its text whenever the shown percentage changes.
    std::function<void(int percent, const std::string& text)> onProgress;

    // The record estimate, and the driver told that the file is read in sequence.
    void begin();
    // Positions the read and reads the first record.  False when there is none (or the read
    // failed): nothing is printed and the run is cancelled.
    bool seekFirst();
    // Up to kBatchSize records: each printed when it passes the selection, then the next one
    // read.  True once a read has failed, at the end of the data or by an error: the run is
    // complete.
    bool runBatch();
    // The driver told the sequence is over; a completed run's last page ended.
    void finish();

    bool completed() const { return completed_; }
    int64_t recordEstimate() const { return estimate_; }
    int64_t recordsRead() const { return read_; }
    int percentage() const { return percentage_; }
    int shownPercentage() const { return shown_; }
    Report& report() { return report_; }
    // The pages laid out so far, each drawn when asked for; the whole report once completed.
    ReportPages& pages() { return *this; }
    const ReportPages& pages() const { return *this; }
    // The run's own drawing: every page drawn as the run lays it out, into `pages` (a straight
    // run, which reads the records once).  Asked for before seekFirst().
    void drawEveryPageInto(DrawnPages* pages) { straight_ = pages; }

    // "  5% Completed": the percentage right-aligned in three positions.
    static std::string progressText(int percent);

    // ValueSource: the fields of ROSTER, RRUSER and the selected file by label (through the
    // run's own copies), CategoryTotal, CollectionTotal and FirstPhoto (the reader's).
    int variableIndex(std::string_view name) const override;
    ReportValue value(int index) const override;

  private:
    // Where a page starts: the record read again before its records (the detail printed last
    // before it, or while none was printed the record read last), the report's state then,
    // and the fingerprint of the records read from there to the page's end.
    struct PageStart {
        int64_t resume = 0;      // record number; 0: the page's records start the key's order
        int64_t resumeRead = 0;  // the resume record's place in the run's read, from 1
        uint64_t fingerprint = 0;
        Report::Place place;
    };

    // ReportPages
    int count() const override { return held_ ? held_->count() : static_cast<int>(starts_.size()); }
    std::optional<QPicture> draw(int number) override;
    bool drawOn(int number, QPainter& painter) override;
    bool drawable(int number) const;
    // Draws page `number` into a picture, or on `onto`; false when its records are gone.
    bool drawPage(int number, QPainter* onto, std::optional<QPicture>* picture);

    bool readStep();
    void takeRecordTotals();
    bool passes() const;
    void processRecord();
    void pageStarted(int page, const Report::State& before);
    data::NameScope runScope() const;

    const ReportDefinition& definition_;
    RosterReader& reader_;
    RunInputs inputs_;
    data::Record current_{data::FileId::Roster};
    data::Record noSelection_{data::FileId::Rrcat};
    data::Decimal categoryTotal_;
    data::Decimal collectionTotal_;
    int64_t estimate_ = 0;
    int64_t read_ = 0;
    int percentage_ = 0;
    int shown_ = 0;
    bool completed_ = false;
    bool finished_ = false;
    data::NameScope scope_;
    mutable std::vector<const data::NameBinding*> fields_;
    Report report_;
    DrawnPages* straight_ = nullptr;
    // The pages of a run whose read cannot go back, drawn as it went.
    std::unique_ptr<DrawnPages> held_;

    // Laying out: the resume record so far and the fingerprint of what was read since it.
    int64_t resume_ = 0;
    int64_t resumeRead_ = 0;
    uint64_t sinceResume_ = 0;
    uint64_t lastRead_ = 0;
    bool printedAny_ = false;
    uint64_t pageFingerprint_ = 0;
    bool pageOpen_ = false;
    // Grown in small blocks, never copied into one twice their size as a vector grows: what a
    // million-model report keeps is about 40 bytes a page.
    std::deque<PageStart> starts_;
    std::deque<data::Decimal> startTotals_;  // each page's Report::State::totals, in a row

    // Drawing: the report that draws one page at a time.
    std::unique_ptr<Report> drawer_;
};

}  // namespace velmora::reports
