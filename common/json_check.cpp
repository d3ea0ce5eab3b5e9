#include "common/json_check.hpp"

#include <vector>

#include "common/utf8.hpp"

namespace uk {

// Hand-written on purpose. nlohmann's validating parser differs from the page's JSON.parse in
// three ways that matter here: it refuses a lone surrogate escape ("\ud800", which JSON.stringify
// writes for an emoji cut in half), it refuses numbers too large for a double ("1e400", which
// JSON.parse reads as Infinity), and it skips a leading byte-order mark (which JSON.parse refuses).
// It is also slow for this job: it copies every string and converts every number, about 80 MB/s
// here, which is most of the time of saving a large journal (bench/store_bench.md). This check
// only walks the grammar of RFC 8259, with an explicit stack so deep nesting cannot overflow.
// The tests compare it with nlohmann on many damaged texts.

namespace {

class Checker {
public:
    explicit Checker(std::string_view text) : s_(text) {}

    bool document() {
        std::vector<char> open;  // '{' or '[' of each enclosing container
        skipBlanks();
        for (;;) {
            // A value is expected here.
            if (at('{') || at('[')) {
                const char bracket = s_[pos_++];
                skipBlanks();
                if (at(bracket == '{' ? '}' : ']')) {
                    ++pos_;
                } else {
                    open.push_back(bracket);
                    if (bracket == '{' && !key()) return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: close containers, or go on to the next element.
            for (;;) {
                skipBlanks();
                if (open.empty()) return pos_ == s_.size();
                if (at(',')) {
                    ++pos_;
                    skipBlanks();
                    if (open.back() == '{' && !key()) return false;
                    break;
                }
                if (!at(open.back() == '{' ? '}' : ']')) return false;
                ++pos_;
                open.pop_back();
            }
        }
    }

private:
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    bool digitAt() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    // A member's name and its colon, leaving the position at the value.
    bool key() {
        if (!at('"') || !string()) return false;
        skipBlanks();
        if (!at(':')) return false;
        ++pos_;
        skipBlanks();
        return true;
    }

    bool scalar() {
        if (at('"')) return string();
        if (at('-') || digitAt()) return number();
        return word("true") || word("false") || word("null");
    }

    bool word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool string() {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++pos_ >= s_.size()) return false;
                const char e = s_[pos_++];
                if (e == 'u') {
                    // Any four hex digits: JSON.parse takes a lone surrogate as it is.
                    if (pos_ + 4 > s_.size()) return false;
                    for (int i = 0; i < 4; ++i) {
                        if (!isHex(s_[pos_++])) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            } else if (c < 0x80) {
                ++pos_;
            } else if (!nextCodePoint(s_, pos_)) {
                return false;
            }
        }
        return false;
    }

    bool digits() {
        if (!digitAt()) return false;
        while (digitAt()) ++pos_;
        return true;
    }

    bool number() {
        if (at('-')) ++pos_;
        if (at('0')) {
            ++pos_;
        } else if (!digits()) {
            return false;
        }
        if (at('.')) {
            ++pos_;
            if (!digits()) return false;
        }
        if (at('e') || at('E')) {
            ++pos_;
            if (at('+') || at('-')) ++pos_;
            if (!digits()) return false;
        }
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

bool isValidJson(std::string_view text) {
    return Checker(text).document();
}

bool nestsAtMost(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace uk
