#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// An exact decimal number: sign × mantissa × 10^exponent, with a mantissa of at most
// 38 decimal digits and an exponent from -128 to 127. Every number a service reply
// carries (identifiers, scores, 1.5, 2.3e2) fits exactly; a number that does not fit
// is refused rather than rounded.
//
// The representation is canonical: trailing zeros of the mantissa are moved into the
// exponent as far as the exponent range allows, and zero has no sign. Two decimals
// with the same value therefore compare equal field by field.
class Decimal {
 public:
  using Mantissa = unsigned __int128;

  static constexpr int kMaxDigits = 38;
  static constexpr int kMinExponent = -128;
  static constexpr int kMaxExponent = 127;

  constexpr Decimal() = default;
  Decimal(std::int64_t value);  // NOLINT(google-explicit-constructor): integers are decimals.

  // Builds sign × mantissa × 10^exponent. The exponent may be far out of range (it is
  // brought back into range by padding the mantissa where that is exact); nothing is
  // returned when the value cannot be held exactly.
  static std::optional<Decimal> fromParts(bool negative, Mantissa mantissa, std::int64_t exponent);

  // Reads a number in JSON's grammar (optional minus, digits, optional fraction and
  // exponent). Nothing is returned for other text or for values that do not fit.
  static std::optional<Decimal> fromString(std::string_view text);

  // The shortest decimal that reads back as `value`; nothing for NaN and infinities.
  static std::optional<Decimal> fromDouble(double value);

  bool isZero() const { return mantissa_ == 0; }
  bool isNegative() const { return negative_; }
  bool isInteger() const { return exponent_ >= 0; }
  Mantissa mantissa() const { return mantissa_; }
  int exponent() const { return exponent_; }

  // The value as an integer when it is a whole number in range; nothing otherwise.
  std::optional<std::int64_t> toInt64() const;
  // The nearest double (correctly rounded).
  double toDouble() const;

  // Shortest decimal text: "12", "1.5", "100" for 1e2, "-0.001", never an exponent.
  std::string toString() const;
  void appendTo(std::string& out) const;

  // Collects the digits of a number as they are scanned, so that a parser can build the
  // decimal in the same pass in which it checks the number's grammar.
  class Accumulator {
   public:
    void setNegative() { negative_ = true; }
    // A digit of the integer part.
    void addDigit(int digit) {
      if (digit == 0) {
        if (digits_ > 0) ++pendingZeros_;
      } else if (pendingZeros_ == 0 && digits_ < 19) {
        // Up to 19 digits fit in 64 bits, which covers every identifier and score.
        mantissa_ = static_cast<std::uint64_t>(mantissa_) * 10u + static_cast<unsigned>(digit);
        ++digits_;
      } else {
        addWideDigit(digit);
      }
    }
    // A digit after the decimal point.
    void addFractionDigit(int digit) {
      ++fractionDigits_;
      addDigit(digit);
    }
    // A digit of the exponent.
    void addExponentDigit(int digit) {
      if (exponent_ < kExponentSaturation) exponent_ = exponent_ * 10 + digit;
    }
    void setExponentNegative() { exponentNegative_ = true; }
    std::optional<Decimal> result() const;

   private:
    // Exponents beyond this are far outside the range whatever the mantissa; saturating
    // keeps the arithmetic on absurd inputs (1e999999999999) from overflowing.
    static constexpr std::int64_t kExponentSaturation = 1'000'000'000;

    void addWideDigit(int digit);

    Mantissa mantissa_ = 0;
    int digits_ = 0;                 // significant digits in mantissa_
    std::int64_t pendingZeros_ = 0;  // zeros after the last non-zero digit, not yet in mantissa_
    std::int64_t fractionDigits_ = 0;
    std::int64_t exponent_ = 0;
    bool negative_ = false;
    bool exponentNegative_ = false;
    bool tooManyDigits_ = false;
  };

  friend bool operator==(const Decimal&, const Decimal&) = default;
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

 private:
  Mantissa mantissa_ = 0;
  std::int16_t exponent_ = 0;
  bool negative_ = false;
};

}  // namespace kavro
