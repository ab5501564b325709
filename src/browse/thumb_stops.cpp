/*
 * Spreads key values evenly between two keys and finds where another key falls among them. setUp
 * must come first: it builds the alphabet, splits off the common prefix and turns the next four
 * characters of both keys into numbers. Each call of next then moves one step along and writes the
 * number back as characters, which makeThumbStops fits to the key length for thumbFromStops to
 * search.
 */
#include "browse/thumb_stops.h"

#include <algorithm>

#include "data/nocase.h"

namespace velmora::browse {

namespace {

constexpr int kDigitCount = 4;

// The punctuation an alphabet may take; 163 is the pound sign of the record buffers' code page.
bool isStopPunctuation(unsigned char c) {
    static constexpr std::string_view marks = "`!\"$%^&*()'-=_+][#;~@:/.,?\\| ";
    return c == 163 || marks.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

// A key as its field holds it: cut or blank-padded to the field's length.
std::string asField(std::string_view key, int length) {
    std::string s(key.substr(0, std::min<size_t>(key.size(), std::max(length, 0))));
    s.resize(std::max(length, 0), ' ');
    return s;
}

std::string fourAfter(const std::string& key, size_t from) {
    std::string digits(kDigitCount, ' ');
    // A key that ends early leaves blanks: "CSX" from 1 gives "SX  ", and two equal keys give four
    // blanks.
    for (int i = 0; i < kDigitCount && from + i < key.size(); ++i) {
        digits[i] = key[from + i];
    }
    return digits;
}

std::string padTo(std::string s, int length) {
    s.resize(std::max(length, 0), ' ');
    return s;
}

}  // namespace

void StopGenerator::setUp(std::string_view firstKey, std::string_view lastKey, int keyLength,
                          int classes, bool lettersOnly) {
    if (lettersOnly) {
        classes = StopLetters;
    }
    const bool digits = classes & StopDigits;
    const bool punctuation = classes & StopPunctuation;
    const bool letters = classes & StopLetters;
    const bool lower = classes & StopLowerCase;

    alphabet_.clear();
    // Ascending codes keep the alphabet in the order in which the keys compare.
    for (int code = 1; code <= 255; ++code) {
        const auto c = static_cast<unsigned char>(code);
        bool take = false;
        if (c >= '0' && c <= '9') {
            take = digits;
        } else if (isStopPunctuation(c)) {
            take = punctuation;
        } else if (isUpper(c) || isLower(c)) {
            // StopLowerCase has an effect only together with StopLetters.
            take = letters && (isUpper(c) || lower);
        }
        if (take) {
            alphabet_.push_back(static_cast<char>(c));
        }
    }

    const std::string first = asField(firstKey, keyLength);
    const std::string last = asField(lastKey, keyLength);
    size_t shared = 0;
    while (shared < first.size() && shared < last.size() && first[shared] == last[shared]) {
        ++shared;
    }
    prefix_ = first.substr(0, shared);

    lowDigits_ = fourAfter(first, shared);
    highDigits_ = fourAfter(last, shared);
    // Without lower case in the alphabet numberOf would count a small letter as 0, so the digits
    // are raised first.
    if (letters && !lower) {
        lowDigits_ = data::upperCaseAscii(lowDigits_);
        highDigits_ = data::upperCaseAscii(highDigits_);
    }
    lowNumber_ = numberOf(lowDigits_);
    highNumber_ = numberOf(highDigits_);
    // For "ATSF  " and "WP    " over A to Z the base is 27: ATSF is 34782, WP is 464373, and
    // 429591 / 99 gives a step of 4339.
    step_ = (highNumber_ - lowNumber_) / (kThumbStopCount - 1);  // truncates toward zero
    counter_ = 0;
}

int64_t StopGenerator::numberOf(const std::string& digits) const {
    const int64_t n = static_cast<int64_t>(alphabet_.size());
    const size_t used = digits.find_last_not_of(' ') + 1;  // 0 when all blank
    int64_t number = 0;
    for (size_t i = 0; i < static_cast<size_t>(kDigitCount); ++i) {
        number *= n + 1;
        if (i < used) {
            const char c = digits[i];
            if (c == ' ') {
                number += n + 1;  // a blank inside the digits sorts after every character
            } else {
                const size_t place = alphabet_.find(c);
                // A character outside the alphabet counts as 0, the same as a trailing blank.
                number += place == std::string::npos ? 0 : static_cast<int64_t>(place) + 1;
            }
        }
    }
    return number;
}

char StopGenerator::digitCharacter(int64_t digit) const {
    if (alphabet_.empty()) {
        return ' ';
    }
    // Digit 0 has no character of its own and shares the first one with digit 1, so over A to Z
    // both 0 and 27 are written "AAAA".
    const int64_t index = digit == 0 ? 0 : digit - 1;
    return alphabet_[static_cast<size_t>(std::min<int64_t>(index, alphabet_.size() - 1))];
}

std::string StopGenerator::next() {
    ++counter_;
    std::string four;
    // Both ends are taken as they stand: with the truncated step of 4339 the last stop would reach
    // only 464343, short of 464373.
    if (counter_ == 1) {
        four = lowDigits_;
    } else if (counter_ == kThumbStopCount) {
        four = highDigits_;
    } else {
        const int64_t base = static_cast<int64_t>(alphabet_.size()) + 1;
        int64_t v = lowNumber_ + step_ * (counter_ - 1);
        four.assign(kDigitCount, ' ');
        // Fills from the right, lowest digit first: the second stop, 34782 + 4339 = 39121, has the
        // digits 1, 26, 17, 25 and becomes "AZQY".
        for (int i = kDigitCount - 1; i >= 0; --i) {
            const int64_t d = v % base;
            v = (v - d) / base;
            four[i] = digitCharacter(d);
        }
    }
    return prefix_ + four;
}

ThumbStops blankThumbStops(int keyLength) {
    ThumbStops stops;
    stops.fill(std::string(std::max(keyLength, 0), ' '));
    return stops;
}

ThumbStops makeThumbStops(std::string_view firstKey, std::string_view lastKey, int keyLength) {
    StopGenerator generator;
    generator.setUp(firstKey, lastKey, keyLength, StopLetters, true);
    ThumbStops stops;
    for (auto& stop : stops) {
        // Prefix and four characters can be longer than the key: "ATSF  " and "ATSX  " share
        // "ATS", so seven characters are cut to six.
        stop = padTo(generator.next(), keyLength);
    }
    return stops;
}

int thumbFromStops(const ThumbStops& stops, std::string_view value) {
    const std::string wanted = data::upperCaseAscii(value);
    for (int slot = 1; slot <= kThumbStopCount; ++slot) {
        const std::string& stop = stops[slot - 1];
        // Compared at the stops' length, as two key fields of one width compare.
        std::string padded = padTo(wanted, static_cast<int>(stop.size()));
        // The first match is right only because the stops ascend. Between "ATSF  " and "WP    ",
        // "CSX   " comes after stop 9, "CNHW  ", and before stop 10, "CTGO  ", so the answer is
        // 10.
        if (stop >= padded) {
            return slot == 1 ? 0 : slot;
        }
    }
    return kThumbPastLastStop;
}

}  // namespace velmora::browse
