/*
 * Cuts typed search text into words and quoted phrases and runs them on the roster through the
 * word index. The text is cleaned first, then read left to right; each accepted term goes both
 * into the expression string and into the list of terms, so the two describe the same search. A
 * problem found on the way empties both, and findWords then never asks the data file. Apart from
 * that, one static string keeps the words lent to a report; parsing does not touch it.
 */
#include "data/word_search.h"

#include <algorithm>

#include "data/dictionary.h"
#include "data/errors.h"
#include "data/store.h"
#include "data/store_words.h"

namespace velmora::data {
namespace {

namespace ros = roster;

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and count as
// below 0x20.
bool isSpace(char c) {
    return c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
}

// A word the index can find holds a letter or digit; every non-ASCII character may be one.
bool hasWordCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Setting bit 0x20 folds case, 'K' (0x4B) to 'k' (0x6B), so one range covers both.
        return u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    });
}

// Malformed UTF-8 (a command line may hold anything) and control characters become blanks.
std::string cleaned(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0xA9 fits no row and gets 0.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        bool sound = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; sound && k < length; ++k)
            sound = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        // Only the one bad byte is dropped: 0xC3 followed by 'A' becomes a blank and then 'A', not
        // a blank alone.
        if (!sound) {
            out += ' ';
            ++i;
            continue;
        }
        if (length == 1 && isSpace(utf8[i]))
            out += ' ';
        else
            out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// Null for an unknown or empty name. The pointer stays valid because the table is static.
const SearchField* fieldNamed(std::string_view name) {
    const std::string lower = lowerAscii(name);
    for (const SearchField& f : searchFields()) {
        if (f.name == lower)
            return &f;
    }
    return nullptr;
}

// One word or phrase as a quoted string of the index's syntax, which holds anything but its
// own quote, written twice.
std::string quotedTerm(std::string_view text, bool prefix) {
    // The star asks for a prefix match: SD4 gives "SD4" *, a phrase gets no star, and the word 3"
    // gives "3""" *.
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += prefix ? "\" *" : "\"";
    return out;
}

std::string columnFilter(const SearchField& field) {
    const FileDef& def = fileDef(FileId::Roster);
    std::string out = "{";
    for (int f : field.fields) {
        out += (out.size() > 1 ? " " : "") + wordIndexColumn(def, f);
    }
    return out + "} : ";
}

}  // namespace

// Names here must be lower case, since fieldNamed lowers only what was typed. Several names may
// share the same fields.
const std::vector<SearchField>& searchFields() {
    static const std::vector<SearchField> fields{
        {"mfr", {ros::MODMFGR, ros::PROMFGR}},
        {"manufacturer", {ros::MODMFGR, ros::PROMFGR}},
        {"model", {ros::MODMODEL, ros::PROMODEL}},
        {"marks", {ros::MODROAD, ros::PROROAD}},
        {"railroad", {ros::MODROAD, ros::PROROAD}},
        {"road", {ros::MODROAD, ros::PROROAD}},
        {"number", {ros::MODNUMBER, ros::PRONUMBER}},
        {"category", {ros::CATEGORY}},
        {"scale", {ros::MODSCALE}},
        {"paint", {ros::MODPAINT}},
        {"color", {ros::MODPAINT}},
        {"material", {ros::MODMATERIAL}},
        {"status", {ros::LOCATION}},
        {"notes", {-1}},
    };
    return fields;
}

WordSearch parseWords(std::string_view utf8) {
    const std::string text = cleaned(utf8);
    WordSearch out;
    int words = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const SearchField* field = nullptr;
        bool phrase = false;
        std::string_view term;
        // A field name before a colon narrows what follows; any other colon is part of a word.
        size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        const size_t colon = text.find(':', i);
        // With no colon, find gives npos, which is never below end. An unknown name leaves i where
        // it was, so the whole of a:b is taken as one word.
        if (text[i] != '"' && colon < end && (field = fieldNamed({&text[i], colon - i})))
            i = colon + 1;
        if (i < text.size() && text[i] == '"') {
            // A phrase runs to the next quote, or to the end when there is none.
            phrase = true;
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                close = text.size();
            term = std::string_view(text).substr(i + 1, close - i - 1);
            i = std::min(close + 1, text.size());
        } else {
            end = std::min(text.find(' ', i), text.size());
            term = std::string_view(text).substr(i, end - i);
            i = end;
        }
        // Signs alone, such as "&", are skipped and not counted. So is the empty term of "mfr:
        // kato", where kato is then searched in every field, as field starts at null for each
        // term.
        if (!hasWordCharacter(term))
            continue;
        // The 33rd word refuses the whole search; what was gathered is cleared so that no
        // shortened search can be run.
        if (++words > MaxSearchWords) {
            out.expression.clear();
            out.terms.clear();
            out.problem =
                "Too many words: a search takes at most " + std::to_string(MaxSearchWords) + ".";
            return out;
        }
        if (!out.expression.empty())
            out.expression += " AND ";
        if (field)
            out.expression += columnFilter(*field);
        out.expression += quotedTerm(term, !phrase);
        out.terms.push_back(
            {std::string(term), field ? field->fields : std::vector<int>{}, !phrase});
    }
    if (out.expression.empty()) {
        out.noWords = true;
        out.problem = "Type a word to find: a name, a number or a word of the notes.";
    }
    return out;
}

std::string searchSyntaxText() {
    return "Every word must match the start of a word in any field or the notes.  \"Quotes\" "
           "make a phrase.  scale:HO, status:box, mfr:kato narrow a word to one field "
           "(mfr, model, marks, number, category, scale, paint, material, status, notes).";
}

namespace {
std::string& lent() {
    static std::string words;
    return words;
}
}  // namespace

void lendWords(std::string utf8) {
    lent() = std::move(utf8);
}

// Refers to the shared string itself, so a later lendWords changes what the caller sees.
const std::string& lentWords() {
    return lent();
}

int findWords(DataFile& roster, std::string_view utf8, std::vector<int64_t>* numbers,
              std::string* problem) {
    numbers->clear();
    const WordSearch search = parseWords(utf8);
    *problem = search.problem;
    if (!search.problem.empty()) {
        // Unsearchable text is no file error, so callers must look at the problem message to tell
        // it from a search without matches.
        setError(NoError);
        return NoError;
    }
    return roster.matchWords(search, numbers);
}

}  // namespace velmora::data
