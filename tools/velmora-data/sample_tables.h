#pragma once
// What a sample collection is made of: real railroads with their reporting marks, equipment
// categories with prototypes, scales, and model manufacturers with the scales they make.
//
// Every text is in the files' own character set (Windows-1252), so it goes into a record
// buffer as it stands, and each fits the field it is meant for.

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::tool::sample {

enum class Region : uint8_t { NorthAmerica, Europe };

struct Railroad {
    std::string_view name;   // ROA:ROADNAMES
    std::string_view marks;  // ROA:RPTMARK
    Region region;
    std::string_view scheme;  // its best-known paint scheme, for ROS:MODPAINT
};

struct Prototype {
    std::string_view builder;  // ROS:PROMFGR
    std::string_view model;    // ROS:PROMODEL, usually also ROS:MODMODEL
};

enum class Kind : uint8_t { Locomotive, FreightCar, PassengerCar, Caboose, Work };

struct Category {
    std::string_view name;  // CAT:CATEGORY
    Kind kind;
    int weight;  // how common it is in a collection
    std::span<const Prototype> northAmerican;
    std::span<const Prototype> european;
};

struct Manufacturer {
    std::string_view name;  // ROS:MODMFGR
    Region region;
    int weight;
    std::span<const std::string_view> scales;
};

struct Scale {
    std::string_view name;  // SCA:SCALE
    int pricePercent;       // what a model costs against HO
};

struct Weighted {
    std::string_view text;
    int weight;
};

std::span<const Railroad> railroads();
std::span<const Category> categories();
std::span<const Scale> scales();
std::span<const Manufacturer> manufacturers();
std::span<const Weighted> materials();  // ROS:MODMATERIAL; "" is left blank
std::span<const std::string_view> paints();
std::span<const std::string_view> locations();
std::span<const std::string_view> noteSentences();

// The collector of the sample, for RRUSER.
struct Collector {
    std::string_view name, address, location;
};
Collector collector();

}  // namespace velmora::tool::sample
