#pragma once
// The collection overview on paper, through the report engine: the title and the collector's
// lines on every page, the whole collection's figures and the table of groups (in the order
// the window shows them), then the two charts as vector bands.  A usual grouping takes one
// page for the table and one for the charts.
//
//     OverviewPrint print(overview, userRecord, runDate);
//     print.make();
//     ... the preview of print.pages() ...
//     print.report().setPrintOnClose(answer); print.report().close(&printer);

#include <memory>
#include <string>
#include <vector>

#include "data/record.h"
#include "reports/drawn_pages.h"
#include "reports/overview_figures.h"
#include "reports/report.h"
#include "reports/report_layout.h"
#include "reports/report_values.h"

namespace velmora::reports {

// The layout of the printed overview: its table and charts follow `overview`.
ReportLayout overviewLayout(const Overview& overview);

class OverviewPrint : public ValueSource {
  public:
    OverviewPrint(Overview overview, const data::Record& user, RunDate runDate);
    ~OverviewPrint() override;

    // Lays out and draws every page into pages().
    void make();
    Report& report() { return *report_; }
    DrawnPages& pages() { return pages_; }

    // The collector's lines ("RRU:USERNAME", ...), and the row being printed ("OVW:GROUP",
    // "OVW:MODELS", "OVW:COST", "OVW:VALUE", "OVW:GAIN", "OVW:GAINPERCENT", "OVW:SHARE").
    int variableIndex(std::string_view name) const override;
    ReportValue value(int index) const override;

  private:
    Overview overview_;
    data::Record user_;
    ReportLayout layout_;
    size_t current_ = 0;
    DrawnPages pages_;
    std::unique_ptr<Report> report_;
};

}  // namespace velmora::reports
