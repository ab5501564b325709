#pragma once
// The collection overview on paper, through the report engine: the title and the collector's
// lines on every page, the whole collection's figures and the table of groups (in the order
// the window shows them), then the two charts as vector bands.  A usual grouping takes one
// page for the table and one for the charts.
//
//     OverviewPrint print(overview, userRecord, runDate);
//     if (!print.make()) ... the page images could not be written
//     thread().local<PageImageList>() = print.pages();  ... the preview ...
//     print.report().setPrintOnClose(answer); print.report().close(&printer);

#include <memory>
#include <string>
#include <vector>

#include "data/record.h"
#include "reports/overview_figures.h"
#include "reports/page_image_list.h"
#include "reports/report.h"
#include "reports/report_layout.h"
#include "reports/report_values.h"

namespace velmora::reports {

class PageImageFolder;

// The layout of the printed overview: its table and charts follow `overview`.
ReportLayout overviewLayout(const Overview& overview);

class OverviewPrint : public ValueSource {
  public:
    OverviewPrint(Overview overview, const data::Record& user, RunDate runDate,
                  PageImageFolder* folder = nullptr);
    ~OverviewPrint() override;

    // Lays out every page as page images into pages().  False when they could not all be
    // written (no private folder, a full disk); what was written stays listed.
    bool make();
    Report& report() { return *report_; }
    PageImageList& pages() { return pages_; }

    // The collector's lines ("RRU:USERNAME", ...), and the row being printed ("OVW:GROUP",
    // "OVW:MODELS", "OVW:COST", "OVW:VALUE", "OVW:GAIN", "OVW:GAINPERCENT", "OVW:SHARE").
    int variableIndex(std::string_view name) const override;
    ReportValue value(int index) const override;

  private:
    Overview overview_;
    data::Record user_;
    ReportLayout layout_;
    size_t current_ = 0;
    PageImageList pages_;
    std::unique_ptr<Report> report_;
};

}  // namespace velmora::reports
