#pragma once
// Pages drawn once and held as pictures in memory: a short report's (the overview's two
// pages), drawn in a straight run.

#include <QPicture>

#include <vector>

#include "reports/report_pages.h"

namespace velmora::reports {

class DrawnPages : public ReportPages {
  public:
    int count() const override { return static_cast<int>(pictures_.size()); }
    std::optional<QPicture> draw(int number) override {
        if (number < 1 || number > count()) {
            return std::nullopt;
        }
        return pictures_[static_cast<size_t>(number - 1)];
    }

    void add(QPicture picture) { pictures_.push_back(std::move(picture)); }
    void clear() { pictures_.clear(); }
    bool empty() const { return pictures_.empty(); }

  private:
    std::vector<QPicture> pictures_;
};

}  // namespace velmora::reports
