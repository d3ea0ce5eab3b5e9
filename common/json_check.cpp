#include "common/json_check.hpp"

#include <bit>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <simdjson.h>

namespace uk {

// The grammar walk is hand-written on purpose. nlohmann's validating parser differs from the page's
// JSON.parse in three ways that matter here: it refuses a lone surrogate escape ("\ud800", which
// JSON.stringify writes for an emoji cut in half), it refuses numbers too large for a double ("1e400",
// which JSON.parse reads as Infinity), and it skips a leading byte-order mark (which JSON.parse
// refuses). simdjson's parser refuses the first two as well, and to be fast it needs a padded copy
// of the text and a tape several times the text's size: for a 20 MB journal 70 MB kept and 300 ms
// for the first check (bench/store_bench.md). This check walks the grammar of RFC 8259 with an
// explicit stack, so deep nesting cannot overflow, after simdjson has checked the UTF-8 of the whole
// text; inside strings it looks for quotes, backslashes and control characters 16 bytes at a time.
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

    // The number of bytes from `p` on before the first quote, backslash or control character, looked
    // for 16 at a time; at most `left`.
    static std::size_t plainRun(const char* p, std::size_t left) {
        std::size_t run = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i quote = _mm_set1_epi8('"'), slash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
        for (; run + 16 <= left; run += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + run));
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, slash)),
                             _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));  // bytes <= 0x1F
            if (const int mask = _mm_movemask_epi8(special)) return run + std::countr_zero(unsigned(mask));
        }
#endif
        while (run < left && p[run] != '"' && p[run] != '\\' && static_cast<unsigned char>(p[run]) >= 0x20) ++run;
        return run;
    }

    // The text's UTF-8 is checked as a whole beforehand, so any byte from 0x80 up stands for itself.
    bool string() {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            pos_ += plainRun(s_.data() + pos_, s_.size() - pos_);
            if (pos_ >= s_.size()) break;
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c != '\\') return false;  // a control character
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
    return simdjson::validate_utf8(text.data(), text.size()) && Checker(text).document();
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
