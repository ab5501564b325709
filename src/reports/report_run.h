#pragma once
// One run of a report, without its window: it reads ROSTER from the start of the report's key
// record by record, prints the detail of every record that passes the selection, keeps the
// progress percentage, and knows whether it ran to the end.  The procedure drives it from the
// progress window's events:
//
//     ReportRun run(definition, reader, inputs);
//     run.onProgress = [&](int percent, const std::string& text) { ... };
//     run.begin();                        // estimate, QUICKSCAN=on
//     if (!run.seekFirst()) ... close     // nothing to print (empty roster, read error)
//     while (!run.runBatch()) ...         // one batch per timer event, until the data ends
//     run.finish();                       // QUICKSCAN=off, last page ended when completed
//
// The run keeps its own copies of the record it read, the collector's record and the selected
// lookup record (taken when the run is made), so what other windows do to the shared record
// buffers between two batches changes nothing that is printed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/decimal.h"
#include "data/name_scope.h"
#include "data/record.h"
#include "reports/page_image_list.h"
#include "reports/report.h"
#include "reports/report_definition.h"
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

class ReportRun : public ValueSource {
  public:
    static constexpr int kBatchSize = 25;

    ReportRun(const ReportDefinition& definition, RosterReader& reader, RunInputs inputs,
              PageImageFolder* folder = nullptr);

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
    PageImageList& pages() { return pages_; }
    const PageImageList& pages() const { return pages_; }

    // "  5% Completed": the percentage right-aligned in three positions.
    static std::string progressText(int percent);

    // ValueSource: the fields of ROSTER, RRUSER and the selected file by label (through the
    // run's own copies), CategoryTotal, CollectionTotal and FirstPhoto (the reader's).
    int variableIndex(std::string_view name) const override;
    ReportValue value(int index) const override;

  private:
    bool readStep();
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
    PageImageList pages_;
    data::NameScope scope_;
    mutable std::vector<const data::NameBinding*> fields_;
    Report report_;
};

}  // namespace velmora::reports
