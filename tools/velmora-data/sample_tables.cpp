/*
 * Holds the constant tables behind the sample data and hands them out as spans. Category rows
 * refer to two prototype arrays, one for each region, and manufacturer rows to a list of scales,
 * so those arrays stand ahead of the tables that use them. Compile-time checks compare text
 * lengths with field widths, so a text that is too long stops the build. The spans view static
 * storage, which lets callers keep pointers to rows. Rows are picked by position, so reordering,
 * adding or removing them changes what a given seed yields.
 */
#include "sample_tables.h"

#include <initializer_list>

namespace velmora::tool::sample {
namespace {

using R = Region;

// Accented letters are written as single Windows-1252 bytes, so each counts once towards a field's
// width. A hex escape takes in every hex digit that follows it; that is why the marks beginning
// with \xD6 are split into two literals, as the B after it would otherwise be read as part of the
// escape. Where the next letter is not a hex digit, as in \xE9t, no split is needed.
constexpr Railroad railroadTable[] = {
    {"Atchison, Topeka and Santa Fe", "ATSF", R::NorthAmerica, "Warbonnet"},
    {"Union Pacific", "UP", R::NorthAmerica, "Armour Yellow"},
    {"Southern Pacific", "SP", R::NorthAmerica, "Daylight"},
    {"BNSF Railway", "BNSF", R::NorthAmerica, "Heritage II"},
    {"Burlington Northern", "BN", R::NorthAmerica, "Cascade Green"},
    {"Chicago, Burlington and Quincy", "CBQ", R::NorthAmerica, "Chinese Red"},
    {"Great Northern", "GN", R::NorthAmerica, "Big Sky Blue"},
    {"Northern Pacific", "NP", R::NorthAmerica, "Loewy Two-tone Green"},
    {"Chicago, Milwaukee, St. Paul and Pacific", "MILW", R::NorthAmerica, "Hiawatha Orange"},
    {"Chicago and North Western", "CNW", R::NorthAmerica, "Yellow and Green"},
    {"Pennsylvania Railroad", "PRR", R::NorthAmerica, "Brunswick Green"},
    {"New York Central", "NYC", R::NorthAmerica, "Lightning Stripe"},
    {"Baltimore and Ohio", "BO", R::NorthAmerica, "Royal Blue"},
    {"Chesapeake and Ohio", "CO", R::NorthAmerica, "Enchantment Blue"},
    {"Norfolk and Western", "NW", R::NorthAmerica, "Tuscan Red"},
    {"Southern Railway", "SOU", R::NorthAmerica, "Tuxedo"},
    {"Louisville and Nashville", "LN", R::NorthAmerica, "Grey and Yellow"},
    {"Illinois Central", "IC", R::NorthAmerica, "Orange and Brown"},
    {"Missouri Pacific", "MP", R::NorthAmerica, "Jenks Blue"},
    {"Conrail", "CR", R::NorthAmerica, "Conrail Blue"},
    {"CSX Transportation", "CSXT", R::NorthAmerica, "YN3"},
    {"Norfolk Southern", "NS", R::NorthAmerica, "Horsehead"},
    {"Reading Company", "RDG", R::NorthAmerica, "Green and Yellow"},
    {"Denver and Rio Grande Western", "DRGW", R::NorthAmerica, "Aspen Gold"},
    {"Western Pacific", "WP", R::NorthAmerica, "Zephyr Silver"},
    {"Canadian National", "CN", R::NorthAmerica, "Wet Noodle"},
    {"Canadian Pacific", "CP", R::NorthAmerica, "Action Red"},
    {"Amtrak", "AMTK", R::NorthAmerica, "Phase III"},
    {"VIA Rail Canada", "VIA", R::NorthAmerica, "Blue and Yellow"},
    {"Florida East Coast", "FEC", R::NorthAmerica, "Red and Yellow"},
    {"Kansas City Southern", "KCS", R::NorthAmerica, "Southern Belle"},
    {"Soo Line", "SOO", R::NorthAmerica, "Candy Apple Red"},
    {"Erie Lackawanna", "EL", R::NorthAmerica, "Grey and Maroon"},
    {"New York, New Haven and Hartford", "NH", R::NorthAmerica, "McGinnis"},
    {"Deutsche Bundesbahn", "DB", R::Europe, "Ozeanblau-Beige"},
    {"Deutsche Reichsbahn", "DR", R::Europe, "Weinrot"},
    {"Soci\xE9t\xE9 nationale des chemins de fer", "SNCF", R::Europe, "Vert Empire"},
    {"Swiss Federal Railways", "SBB", R::Europe, "Tannengr\xFCn"},
    {"\xD6sterreichische Bundesbahnen",
     "\xD6"
     "BB",
     R::Europe, "Blutorange"},
    {"Ferrovie dello Stato", "FS", R::Europe, "Castano Isabella"},
    {"Red Nacional de Ferrocarriles", "RENFE", R::Europe, "Estrella"},
    {"British Rail", "BR", R::Europe, "Rail Blue"},
    {"Belgian National Railways", "SNCB", R::Europe, "Bordeaux"},
    {"Danish State Railways", "DSB", R::Europe, "DSB Red"},
    {"Swedish State Railways", "SJ", R::Europe, "Orange"},
};

// Prototypes by category, North American then European.
constexpr Prototype dieselNa[] = {
    {"EMD", "SD40-2"},
    {"EMD", "GP9"},
    {"EMD", "F7A"},
    {"EMD", "SD70ACe"},
    {"EMD", "GP38-2"},
    {"GE", "Dash 9-44CW"},
    {"GE", "ES44AC"},
    {"GE", "U30C"},
    {"ALCO", "RS-3"},
    {"ALCO", "PA-1"},
    {"Fairbanks-Morse", "H-24-66"},
};
// The European lists serve models whose railroad is European, or undecorated models of a European
// maker.
constexpr Prototype dieselEu[] = {
    {"Krauss-Maffei", "V 200"},
    {"Henschel", "V 160"},
    {"MaK", "V 100"},
    {"Vossloh", "G 1206"},
    {"English Electric", "Class 37"},
    {"Alsthom", "CC 72000"},
};
// Rows carry no weight and are drawn evenly, so a builder's share is its number of rows: Baldwin
// has 3 of the 7 here.
constexpr Prototype steamNa[] = {
    {"Baldwin", "2-8-2 Mikado"},    {"Lima", "2-8-4 Berkshire"},  {"ALCO", "4-8-4 Northern"},
    {"ALCO", "4-8-8-4 Big Boy"},    {"Baldwin", "4-6-2 Pacific"}, {"Lima", "3-Truck Shay"},
    {"Baldwin", "2-10-2 Santa Fe"},
};
constexpr Prototype steamEu[] = {
    {"Henschel", "BR 01"},
    {"Krupp", "BR 44"},
    {"Borsig", "BR 50"},
    {"Doncaster Works", "A4 Pacific"},
    {"Swindon Works", "Castle Class"},
    {"SLM Winterthur", "C 5/6"},
};
constexpr Prototype electricNa[] = {
    {"GE", "E44"},
    {"Baldwin", "GG1"},
    {"EMD", "AEM-7"},
    {"Siemens", "ACS-64"},
};
constexpr Prototype electricEu[] = {
    {"Siemens", "Taurus"},           {"Krupp", "E 103"},      {"Henschel", "E 10"},
    {"SLM Winterthur", "Re 4/4 II"}, {"Alsthom", "BB 22200"}, {"Bombardier", "TRAXX"},
};
constexpr Prototype boxcarNa[] = {
    {"Pullman-Standard", "40' PS-1 Boxcar"},
    {"ACF", "50' Boxcar"},
    {"Thrall", "60' Hi-Cube Boxcar"},
    {"Greenville", "50' Double Door"},
};
// The first builder's name takes 19 of the 20 bytes allowed, so there is little room for longer
// spellings.
constexpr Prototype boxcarEu[] = {
    {"Linke-Hofmann-Busch", "G 10 Covered Wagon"},
    {"Talbot", "Hbbillns Wagon"},
};
constexpr Prototype cabooseNa[] = {
    {"International Car", "Bay Window Caboose"},
    {"Pullman-Standard", "Cupola Caboose"},
    {"Railroad Shops", "Wide Vision Caboose"},
};
// fillModel draws the category without looking at the region, so even a category with few European
// examples needs a list here.
constexpr Prototype cabooseEu[] = {
    {"Railway Shops", "Brake Van"},
    {"Talbot", "Pwg 14 Guard Van"},
};
constexpr Prototype hopperNa[] = {
    {"Bethlehem Steel", "2-Bay Offset Hopper"},
    {"Pullman-Standard", "3-Bay Hopper"},
    {"Johnstown America", "AutoFlood Hopper"},
};
constexpr Prototype hopperEu[] = {
    {"Talbot", "Fals Hopper"},
    {"Waggonbau Niesky", "Ootz Hopper"},
};
constexpr Prototype coveredHopperNa[] = {
    {"ACF", "Center Flow Hopper"},
    {"Pullman-Standard", "PS-2CD 4750"},
    {"Trinity", "5161 Covered Hopper"},
};
constexpr Prototype coveredHopperEu[] = {
    {"Waggonbau Niesky", "Tds Hopper"},
    {"Talbot", "Uacs Silo Wagon"},
};
constexpr Prototype tankNa[] = {
    {"Union Tank Car", "8000 gal Tank Car"},
    {"GATX", "20k gal Tank Car"},
    {"ACF", "Type 27 Tank Car"},
};
constexpr Prototype tankEu[] = {
    {"VTG", "Zans Tank Wagon"},
    {"Uerdingen", "Kesselwagen"},
};
constexpr Prototype passengerNa[] = {
    {"Budd", "85' Coach"},
    {"Budd", "Vista Dome"},
    {"Pullman-Standard", "Heavyweight Sleeper"},
    {"Pullman-Standard", "Superliner Coach"},
};
// Two of the four rows name the same builder, which gives it half of the European passenger cars.
constexpr Prototype passengerEu[] = {
    {"Wegmann", "Eurofima Coach"},
    {"Schindler", "EW IV Coach"},
    {"Wegmann", "Rheingold Dome"},
    {"Metro-Cammell", "Mk 2 Coach"},
};
constexpr Prototype flatNa[] = {
    {"Bethlehem Steel", "89' TOFC Flat"},
    {"ACF", "Bulkhead Flat"},
    {"Thrall", "Centerbeam Flat"},
};
constexpr Prototype flatEu[] = {
    {"Talbot", "Rs Flat Wagon"},
    {"Greenbrier Europe", "Sgns Container Flat"},
};
constexpr Prototype gondolaNa[] = {
    {"Thrall", "52' Mill Gondola"},
    {"Bethlehem Steel", "Aluminum Gondola"},
    {"Ortner", "Rotary Gondola"},
};
constexpr Prototype gondolaEu[] = {
    {"Talbot", "Eaos Open Wagon"},
    {"Linke-Hofmann-Busch", "Es Open Wagon"},
};
// The last builder is abbreviated to 18 bytes; the limit is 20.
constexpr Prototype reeferNa[] = {
    {"PFE Shops", "R-40-23 Reefer"},
    {"Santa Fe Shops", "Rr-56 Reefer"},
    {"Fruit Growers Exp.", "40' Wood Reefer"},
};
constexpr Prototype reeferEu[] = {
    {"Interfrigo", "Ibbs Reefer"},
    {"Uerdingen", "Tnfhs Reefer"},
};
constexpr Prototype stockNa[] = {
    {"Railroad Shops", "40' Stock Car"},
    {"ACF", "Double Deck Stock"},
};
// One row is enough: below(1) always gives 0, so a European stock car always gets this prototype.
constexpr Prototype stockEu[] = {
    {"Talbot", "V Stock Wagon"},
};
constexpr Prototype autoRackNa[] = {
    {"Thrall", "Bi-Level Auto Rack"},
    {"Greenbrier", "Multi-Max Autorack"},
    {"Trinity", "Tri-Level Auto Rack"},
};
constexpr Prototype autoRackEu[] = {
    {"Talbot", "Laeks Car Carrier"},
};
constexpr Prototype workNa[] = {
    {"Jordan", "Jordan Spreader"},
    {"Brownhoist", "250-Ton Crane"},
    {"Burro", "Burro Crane"},
};
constexpr Prototype workEu[] = {
    {"Plasser & Theurer", "Tamper 09-32"},
    {"Krupp", "Crane Wagon"},
};

// Weights are shares, not percentages: they add up to 104. Draws 0 to 15 give a boxcar and 16 to
// 22 a caboose, while the three locomotive rows together take 25 of 104. The kind selects the
// ranges for road numbers and prices, so a new row needs the kind whose ranges suit it, not just a
// fitting name.
constexpr Category categoryTable[] = {
    {"Boxcar", Kind::FreightCar, 16, boxcarNa, boxcarEu},
    {"Caboose", Kind::Caboose, 7, cabooseNa, cabooseEu},
    {"Diesel Locomotive", Kind::Locomotive, 14, dieselNa, dieselEu},
    {"Steam Locomotive", Kind::Locomotive, 8, steamNa, steamEu},
    {"Electric Locomotive", Kind::Locomotive, 3, electricNa, electricEu},
    {"Hopper", Kind::FreightCar, 8, hopperNa, hopperEu},
    {"Covered Hopper", Kind::FreightCar, 6, coveredHopperNa, coveredHopperEu},
    {"Tank Car", Kind::FreightCar, 8, tankNa, tankEu},
    {"Passenger Car", Kind::PassengerCar, 9, passengerNa, passengerEu},
    {"Flat Car", Kind::FreightCar, 6, flatNa, flatEu},
    {"Gondola", Kind::FreightCar, 6, gondolaNa, gondolaEu},
    {"Reefer", Kind::FreightCar, 6, reeferNa, reeferEu},
    {"Stock Car", Kind::FreightCar, 3, stockNa, stockEu},
    {"Auto Rack", Kind::FreightCar, 2, autoRackNa, autoRackEu},
    {"Maintenance of Way", Kind::Work, 2, workNa, workEu},
};

// The percentage multiplies the HO price: 30 dollars become 24 in N and 66 in O. A scale used in a
// maker's list but absent here would be priced at 100 percent without any error, so the two must
// be spelled alike.
constexpr Scale scaleTable[] = {
    {"HO", 100}, {"N", 80}, {"O", 220}, {"S", 150}, {"G", 300}, {"Z", 140}, {"OO", 100}, {"TT", 90},
};

// Scale lists are drawn from evenly, so a repeated entry is a weight. This one gives HO and N half
// each.
constexpr std::string_view hoN[] = {"HO", "N"};
// The same odds as the list above; the order only decides which draw gives which scale.
constexpr std::string_view nHo[] = {"N", "HO"};
constexpr std::string_view hoNO[] = {"HO", "N", "O"};
constexpr std::string_view hoNOG[] = {"HO", "N", "O", "G"};
// O stands twice, so two models in three are O and one is S.
constexpr std::string_view oS[] = {"O", "O", "S"};
constexpr std::string_view nZ[] = {"N", "N", "Z"};
constexpr std::string_view oHo[] = {"O", "HO"};
// A list of one still uses up a random number, so the draws after it do not shift against those of
// makers with more scales.
constexpr std::string_view ho[] = {"HO"};
constexpr std::string_view s[] = {"S"};
constexpr std::string_view g[] = {"G"};
constexpr std::string_view hoZ[] = {"HO", "HO", "Z"};
constexpr std::string_view hoTt[] = {"HO", "HO", "TT"};
// HO takes two of the four places, TT and G one each.
constexpr std::string_view hoTtG[] = {"HO", "HO", "TT", "G"};
constexpr std::string_view nTt[] = {"N", "TT"};
constexpr std::string_view ooTt[] = {"OO", "OO", "TT"};
constexpr std::string_view hoOo[] = {"HO", "OO"};
constexpr std::string_view ttHo[] = {"TT", "HO"};
constexpr std::string_view nOoO[] = {"N", "OO", "O"};

// The weights add up to 113, of which the North American makers hold 72, so close to two models in
// three come from them. The region matters beyond the maker itself: it steers the choice of
// railroad and, through that, of prototype and road number. A new maker therefore shifts the
// balance between the two regions as well as the odds of the other makers.
constexpr Manufacturer manufacturerTable[] = {
    {"Athearn", R::NorthAmerica, 10, hoN},
    {"Bachmann", R::NorthAmerica, 10, hoNOG},
    {"Kato", R::NorthAmerica, 7, nHo},
    {"Atlas", R::NorthAmerica, 8, hoNO},
    {"Walthers", R::NorthAmerica, 7, hoN},
    {"Lionel", R::NorthAmerica, 6, oS},
    {"Intermountain", R::NorthAmerica, 3, hoN},
    {"Micro-Trains", R::NorthAmerica, 4, nZ},
    {"Broadway Limited", R::NorthAmerica, 3, hoN},
    {"MTH", R::NorthAmerica, 4, oHo},
    {"Rapido", R::NorthAmerica, 2, hoN},
    {"Life-Like", R::NorthAmerica, 2, hoN},
    {"Tyco", R::NorthAmerica, 2, ho},
    {"American Flyer", R::NorthAmerica, 2, s},
    {"Aristo-Craft", R::NorthAmerica, 1, g},
    {"USA Trains", R::NorthAmerica, 1, g},
    {"M\xE4rklin", R::Europe, 6, hoZ},
    {"Roco", R::Europe, 5, hoTt},
    {"Fleischmann", R::Europe, 4, hoN},
    {"Piko", R::Europe, 4, hoTtG},
    {"Trix", R::Europe, 3, hoN},
    {"Arnold", R::Europe, 2, nTt},
    {"LGB", R::Europe, 3, g},
    {"Hornby", R::Europe, 4, ooTt},
    {"Lima", R::Europe, 2, hoOo},
    {"Rivarossi", R::Europe, 2, ho},
    {"Tillig", R::Europe, 2, ttHo},
    {"Dapol", R::Europe, 2, nOoO},
    {"Brawa", R::Europe, 1, hoN},
    {"Jouef", R::Europe, 1, ho},
};

// These weights add up to 100, so each reads as a percentage. The generator compares the spellings
// of Brass and Tinplate: the first makes a price four times as high, the second is turned into
// Plastic outside O and S. Renaming either here alone would silently switch that rule off.
constexpr Weighted materialTable[] = {
    {"Plastic", 70}, {"Die-cast", 8}, {"Brass", 5},    {"Metal", 5},
    {"Wood", 3},     {"Resin", 3},    {"Tinplate", 2}, {"", 4},
};

// Used for models that have a railroad but do not get its own scheme. Undecorated is absent
// because fillModel writes it itself when there is no railroad.
constexpr std::string_view paintTable[] = {
    "Boxcar Red", "Oxide Red", "Black", "Silver",        "Yellow",     "Green",  "Grey",
    "Blue",       "Orange",    "Brown", "Pullman Green", "Tuscan Red", "Maroon", "Weathered Black",
};

// Drawn evenly and without regard to the rest of the record, so each entry has to suit any model.
constexpr std::string_view locationTable[] = {
    "Layout",   "Display Case",  "Shelf 1",        "Shelf 2",      "Shelf 3",
    "Shelf 4",  "Storage Box 7", "Storage Box 12", "Staging Yard", "Club Layout",
    "On Order", "In Repair",     "Loaned",         "Sold",         "Original Box",
};

// composeNotes looks for a drawn sentence inside the text gathered so far, so a sentence wholly
// contained in another one would be taken for a repeat and dropped after it.
constexpr std::string_view noteTable[] = {
    "Bought at the Timonium show.",
    "Gift from my father.",
    "DCC decoder installed.",
    "Sound decoder fitted.",
    "Needs new couplers.",
    "Kadee couplers fitted.",
    "Weathered by hand.",
    "Original box, mint condition.",
    "Box missing.",
    "Runs rough at low speed.",
    "Metal wheels installed.",
    "Custom painted.",
    "Limited edition.",
    "Kit built from spare parts.",
    "Repaired a broken handrail.",
    "Traded at the club swap meet.",
    "Bought in M\xFCnchen on holiday.",
    "Part of a train set.",
    "Lights work.",
    "Motor replaced.",
    "Digital decoder from M\xE4rklin.",
    "Weight added for better tracking.",
};

// Every text must fit the field it goes into, or the buffer would cut it silently.
template <typename T, size_t N>
constexpr bool fits(const T (&items)[N], std::string_view T::*member, size_t width) {
    // size() counts bytes, and a text exactly as long as the width passes. The member pointer lets
    // one function check any text column of any table.
    for (const T& item : items) {
        if ((item.*member).size() > width)
            return false;
    }
    return true;
}
// The overload for tables that are plain lists of texts, with no member to select.
template <size_t N>
constexpr bool fits(const std::string_view (&items)[N], size_t width) {
    for (std::string_view item : items) {
        if (item.size() > width)
            return false;
    }
    return true;
}
// Each category has prototypes of both regions, each fitting ROS:PROMFGR and ROS:PROMODEL.
constexpr bool prototypesFit() {
    for (const Category& c : categoryTable) {
        for (std::span<const Prototype> list : {c.northAmerican, c.european}) {
            // An empty list would make fillModel call below(0), which divides by zero, so it is
            // ruled out at compile time.
            if (list.empty())
                return false;
            for (const Prototype& p : list) {
                if (p.builder.size() > 20 || p.model.size() > 20)
                    return false;
            }
        }
    }
    return true;
}

// The widths are written out here and not read from the field definitions, so a field that changes
// its width needs its number changed here too.
static_assert(fits(railroadTable, &Railroad::name, 40));
static_assert(fits(railroadTable, &Railroad::marks, 6));
static_assert(fits(railroadTable, &Railroad::scheme, 20));
static_assert(fits(categoryTable, &Category::name, 30));
static_assert(fits(scaleTable, &Scale::name, 4));
static_assert(fits(manufacturerTable, &Manufacturer::name, 20));
static_assert(fits(materialTable, &Weighted::text, 10));
// The text Undecorated is not in the table and so lies outside this check; it has 11 letters
// against the limit of 20.
static_assert(fits(paintTable, 20));
static_assert(fits(locationTable, 20));
// This limits a single sentence. Three of 60 with their two-space gaps would come to 184, which is
// over the 180 that composeNotes allows for the whole note, so it would drop the third.
static_assert(fits(noteTable, 60));
static_assert(prototypesFit());

}  // namespace

// The array turns into a span that carries its length; nothing is copied.
std::span<const Railroad> railroads() {
    return railroadTable;
}
std::span<const Category> categories() {
    return categoryTable;
}
std::span<const Scale> scales() {
    return scaleTable;
}
std::span<const Manufacturer> manufacturers() {
    return manufacturerTable;
}
std::span<const Weighted> materials() {
    return materialTable;
}
std::span<const std::string_view> paints() {
    return paintTable;
}
std::span<const std::string_view> locations() {
    return locationTable;
}
std::span<const std::string_view> noteSentences() {
    return noteTable;
}

// The views refer to string literals, so they remain valid after the returned struct has been
// copied or destroyed.
Collector collector() {
    return {"Harold J. Whitcomb", "1427 Junction Road", "Altoona, PA 16601"};
}

}  // namespace velmora::tool::sample
