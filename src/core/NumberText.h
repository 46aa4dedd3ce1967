#pragma once
// Number text of the currency types, written and read independently of the C++ locale
// machinery: the separators are passed in, so the same code serves the locale-independent
// saved form and the current-locale forms.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace MyCurrency::text {

// The separators of one culture. Invariant(): "." and ",".
struct NumberSeparators {
    std::string decimal;
    std::string group;
    static NumberSeparators Invariant() { return {".", ","}; }
    // The process's current LC_NUMERIC separators; an empty grouping separator (the C locale)
    // falls back to ",", as the invariant culture has.
    static NumberSeparators Current();
};

// The decimal separator of the current LC_NUMERIC locale ("." when the locale gives none).
// Cheap enough to call for every formatted number.
std::string_view CurrentDecimalSeparator();

// A double in general format with at most 15 significant digits: fixed notation for decimal
// exponents -5 to 14, else d.dddE+XX (sign and at least two exponent digits); trailing zeros
// dropped. NaN and the infinities are written "NaN", "Infinity" and "-Infinity".
void AppendGeneral15(std::string& out, double value, std::string_view decimalSeparator);

// A text assembled on the stack, long enough for any number written here plus a suffix.
// Appends past the end are cut off rather than overrun.
class TextBuffer {
  public:
    static constexpr std::size_t kCapacity = 512;
    void Push(char c) {
        if (len_ < kCapacity) buf_[len_++] = c;
    }
    void Append(std::string_view s) {
        if (s.size() == 1) {  // suffix letters and separators: no call to memcpy
            Push(s[0]);
            return;
        }
        const std::size_t n = s.size() < kCapacity - len_ ? s.size() : kCapacity - len_;
        std::memcpy(buf_ + len_, s.data(), n);
        len_ += n;
    }
    // Room to write n characters directly (nullptr when there is none); Commit what was written.
    char* Reserve(std::size_t n) { return len_ + n <= kCapacity ? buf_ + len_ : nullptr; }
    void Commit(std::size_t n) { len_ += n; }
    std::size_t Size() const { return len_; }
    std::string_view View() const { return {buf_, len_}; }
    std::string Str() const { return std::string(buf_, len_); }

  private:
    char buf_[kCapacity];
    std::size_t len_ = 0;
};

// The "#.##" pattern: all integer digits, at most two decimals rounded half away from zero on
// the value's 15-significant-digit decimal form, trailing zeros and a bare separator dropped,
// no leading zero ("0.5" is ".5", zero is the empty text).
void WriteHashPattern(TextBuffer& out, double value, std::string_view decimalSeparator);
void AppendHashPattern(std::string& out, double value, std::string_view decimalSeparator);

// A double as the float parse with leading/trailing white space, a sign, group separators
// among the integer digits, a decimal separator and an exponent part. False for anything
// else, for NaN and infinity texts, and for numbers beyond the double range (numbers too
// small for a double read as zero).
bool ParseFloat(std::string_view s, const NumberSeparators& separators, double& out);

// An int with leading/trailing white space and a sign; false for anything else or when out of
// the int range.
bool ParseInt(std::string_view s, int& out);

// Shortest text that reads back to the same float, C locale ("0.1", "1e+20", "-3.5").
std::string ShortestFloat(float value);

}  // namespace MyCurrency::text
