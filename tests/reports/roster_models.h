/*
 * Turns a short description of a model into a ROSTER record and adds it, singly or as a numbered
 * run in one bulk add. Both ways share one filling step, which clears the record first so that
 * nothing stays from the model before.
 */
#pragma once
// Models for the report tests, added to a real ROSTER.

#include <gtest/gtest.h>

#include <string>

#include "data/record.h"
#include "data/store.h"

namespace velmora::reports::testing {

struct Model {
    std::string road;
    std::string number;
    std::string category;
    std::string model;
    std::string scale = "HO";
    std::string manufacturer = "Athearn";
    std::string value = "0";
};

inline void fillModel(data::Record& r, const Model& m) {
    // Counts on through the whole test process, so models added by different tests or to a new
    // ROSTER still get different record numbers.
    static int recordNumber = 0;
    r.clear();
    ASSERT_TRUE(r.setText(data::roster::RECORDNUMBER, std::to_string(++recordNumber)));
    ASSERT_TRUE(r.setText(data::roster::MODROAD, m.road));
    ASSERT_TRUE(r.setText(data::roster::MODNUMBER, m.number));
    ASSERT_TRUE(r.setText(data::roster::CATEGORY, m.category));
    ASSERT_TRUE(r.setText(data::roster::MODMODEL, m.model));
    ASSERT_TRUE(r.setText(data::roster::MODSCALE, m.scale));
    ASSERT_TRUE(r.setText(data::roster::MODMFGR, m.manufacturer));
    ASSERT_TRUE(r.setText(data::roster::CURRENTVALUE, m.value));
}

inline void addModel(data::DataFile& roster, const Model& m) {
    fillModel(roster.record(), m);
    ASSERT_EQ(roster.add(), 0);
}

// `count` models "Model 1" ... in railroad order by their road numbers.
inline void addNumberedModels(data::DataFile& roster, int count) {
    int i = 0;
    ASSERT_EQ(roster.addBulk([&](data::Record& r) {
        if (i == count) {
            return false;
        }
        // Raised before the fill: a count of 2 gives "Model 1" and "Model 2", and the third call
        // returns false.
        ++i;
        fillModel(r, {"ATSF", std::to_string(i), "Boxcars", "Model " + std::to_string(i)});
        return true;
    }),
              0);
}

}  // namespace velmora::reports::testing
