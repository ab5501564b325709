#pragma once
// A search of the roster by words, as a collector types it: "SD4 kato", "status:box",
// "\"union pacific\"".  Each word matches the start of a word anywhere in the model's text
// fields, numbers and notes, letter case and accents aside; every word must match; a field
// name and a colon narrow a word to that field; quotes make a phrase.
//
// The user's text never becomes query syntax: it is cut into words here, and each goes into the
// index's expression as a quoted string (the index reads nothing inside one as an operator), the
// whole expression bound as a parameter.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::data {

class DataFile;

// A field name the search knows, as the model form's prompts call it, and the fields it means.
struct SearchField {
    std::string_view name;
    std::vector<int> fields;  // roster fields; -1 the notes
};
const std::vector<SearchField>& searchFields();

// Words of a search beyond which it is refused, not run.
inline constexpr int MaxSearchWords = 32;

// One word or phrase of a search, as the user typed it (quotes taken off).
struct SearchTerm {
    std::string text;
    std::vector<int> fields;  // the fields it is narrowed to (roster fields; -1 the notes)
    bool prefix = false;      // its last word matches the start of a word
};

struct WordSearch {
    // The index's expression; empty when there is nothing to search for.
    std::string expression;
    // What the expression says, term by term, all of which must match.
    std::vector<SearchTerm> terms;
    // Why the text cannot be searched, for the user; empty when it can.
    std::string problem;
    // The text holds no word at all (blank, or signs alone).
    bool noWords = false;
};
WordSearch parseWords(std::string_view utf8);

// The line shown under a search box.
std::string searchSyntaxText();

// The words of a list of models found, lent to the report that prints the list as it starts, as
// a browse lends its chosen lookup record through the file's shared buffer.
void lendWords(std::string utf8);
const std::string& lentWords();

// The record numbers (ascending) of the roster models that match `utf8`; `problem` gets the
// message when the text cannot be searched (the result is then 0 and no number).
int findWords(DataFile& roster, std::string_view utf8, std::vector<int64_t>* numbers,
              std::string* problem);

}  // namespace velmora::data
