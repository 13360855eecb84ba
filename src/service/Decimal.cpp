#include "service/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace kavro {

namespace {

using Mantissa = Decimal::Mantissa;

// Entry n holds 10^n for n from 0 to kMaxDigits. 10^38 still fits in 128 bits and serves as
// digitCount's last bound.
constexpr std::array<Mantissa, Decimal::kMaxDigits + 1> makePowersOfTen() {
  std::array<Mantissa, Decimal::kMaxDigits + 1> powers{};
  Mantissa p = 1;
  for (auto& entry : powers) {
    entry = p;
    p *= 10;
  }
  return powers;
}

constexpr auto kPowersOfTen = makePowersOfTen();

// Exponents beyond this are far outside the range whatever the mantissa.
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

// Counts decimal digits by comparing against the powers: 999 is below 10^3, so it gives 3. Zero
// gives 1.
int digitCount(Mantissa m) {
  int n = 1;
  while (n <= Decimal::kMaxDigits && m >= kPowersOfTen[n]) ++n;
  return n;  // kMaxDigits + 1 means "more than fits"
}

// Writes the mantissa in decimal with no leading zeros, filling the buffer from its end backwards.
void appendMantissa(std::string& out, Mantissa m) {
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    // Peel off 19 digits at a time so that most of the work is 64-bit division.
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ull;
    std::uint64_t low = static_cast<std::uint64_t>(m % kChunk);
    m /= kChunk;
    int written = 0;
    // Digits are written until the chunk is used up, but a chunk below the most significant one is
    // written with all 19 digits, zeros included. For 10^19 the low chunk is 0 and is written as
    // nineteen zeros, then the "1" in front.
    do {
      *--p = static_cast<char>('0' + low % 10);
      low /= 10;
      ++written;
    } while (low != 0 || (m != 0 && written < 19));
  } while (m != 0);
  out.append(p, end);
}

}  // namespace

// Goes through fromParts with exponent zero, so 1200 is stored as 12 × 10^2. Any int64 has at most
// 19 digits, so the optional is never empty.
Decimal::Decimal(std::int64_t value) {
  negative_ = value < 0;
  // Negate in unsigned arithmetic so that INT64_MIN is exact.
  std::uint64_t magnitude =
      negative_ ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  *this = *fromParts(negative_, magnitude, 0);
}

std::optional<Decimal> Decimal::fromParts(bool negative, Mantissa mantissa, std::int64_t exponent) {
  Decimal d;
  if (mantissa == 0) return d;
  // Clamping keeps the exponent arithmetic below from overflowing. A clamped exponent lies far
  // outside the range and is refused further on.
  exponent = std::clamp(exponent, -kExponentSaturation, kExponentSaturation);
  // Trailing zeros move into the exponent while it is below its maximum. Mantissas that fit 64
  // bits use the cheaper 64-bit division.
  while (exponent < kMaxExponent) {
    if (mantissa <= UINT64_MAX) {
      auto narrow = static_cast<std::uint64_t>(mantissa);
      if (narrow % 10 != 0) break;
      mantissa = narrow / 10;
    } else {
      if (mantissa % 10 != 0) break;
      mantissa /= 10;
    }
    ++exponent;
  }
  int digits = digitCount(mantissa);
  if (digits > kMaxDigits) return std::nullopt;
  // An exponent above the maximum is brought back by padding the mantissa with zeros, but only
  // while it keeps at most kMaxDigits digits: 5 × 10^130 becomes 5000 × 10^127.
  if (exponent > kMaxExponent) {
    std::int64_t excess = exponent - kMaxExponent;
    if (excess > kMaxDigits - digits) return std::nullopt;
    mantissa *= kPowersOfTen[excess];
    exponent = kMaxExponent;
  }
  // Raising a too-small exponent would drop digits, so the value is refused instead.
  if (exponent < kMinExponent) return std::nullopt;
  d.mantissa_ = mantissa;
  d.exponent_ = static_cast<std::int16_t>(exponent);
  d.negative_ = negative;
  return d;
}

void Decimal::Accumulator::addWideDigit(int digit) {
  // Zeros held back since the last non-zero digit are multiplied in together with this digit, and
  // the total count must stay within kMaxDigits.
  if (tooManyDigits_ || digits_ + pendingZeros_ + 1 > kMaxDigits) {
    tooManyDigits_ = true;
    return;
  }
  // For the digits 1, 0, 0, 5, two zeros are pending, so the mantissa 1 becomes 1 × 10^3 + 5 =
  // 1005.
  mantissa_ = mantissa_ * kPowersOfTen[pendingZeros_ + 1] + static_cast<unsigned>(digit);
  digits_ += static_cast<int>(pendingZeros_) + 1;
  pendingZeros_ = 0;
}

std::optional<Decimal> Decimal::Accumulator::result() const {
  if (tooManyDigits_) return std::nullopt;
  // No non-zero digit was seen ("0", "-0.000"), so the result is zero without a sign.
  if (digits_ == 0) return Decimal();
  // Held-back zeros raise the exponent and fraction digits lower it. For "1.500" the mantissa is
  // 15 with 2 pending zeros and 3 fraction digits, so the exponent is 2 − 3 = −1, giving 1.5.
  std::int64_t exponent =
      pendingZeros_ - fractionDigits_ + (exponentNegative_ ? -exponent_ : exponent_);
  if (exponent >= kMinExponent && exponent <= kMaxExponent) {
    // The last digit taken into the mantissa is never a zero, so it is canonical as it is.
    Decimal d;
    d.mantissa_ = mantissa_;
    d.exponent_ = static_cast<std::int16_t>(exponent);
    d.negative_ = negative_;
    return d;
  }
  // The mantissa already has no trailing zeros, so fromParts can only pad it for a large exponent
  // or refuse it.
  return fromParts(negative_, mantissa_, exponent);
}

std::optional<Decimal> Decimal::fromString(std::string_view text) {
  Accumulator acc;
  std::size_t i = 0;
  auto isDigit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  if (i < text.size() && text[i] == '-') {
    acc.setNegative();
    ++i;
  }
  if (!isDigit(i)) return std::nullopt;
  // JSON forbids leading zeros: "0" and "0.5" are read, but "01" is refused. A leading zero adds
  // no digit.
  if (text[i] == '0') {
    ++i;
    if (isDigit(i)) return std::nullopt;
  } else {
    while (isDigit(i)) acc.addDigit(text[i++] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    // A point must be followed by a digit, so "1." is refused.
    if (!isDigit(i)) return std::nullopt;
    while (isDigit(i)) acc.addFractionDigit(text[i++] - '0');
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') acc.setExponentNegative();
      ++i;
    }
    if (!isDigit(i)) return std::nullopt;
    while (isDigit(i)) acc.addExponentDigit(text[i++] - '0');
  }
  // Any leftover character, even a trailing space, makes the whole text invalid.
  if (i != text.size()) return std::nullopt;
  return acc.result();
}

std::optional<Decimal> Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  // With no format argument, to_chars writes the shortest text that reads back as the same double,
  // such as "0.1" or "1e+22". fromString accepts both forms.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::nullopt;
  return fromString(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::optional<std::int64_t> Decimal::toInt64() const {
  // Only canonical zero has exponent 0 with nothing stripped. A negative exponent means the
  // mantissa's last digit is not zero, so the value has a fractional part.
  if (exponent_ < 0) return std::nullopt;
  if (exponent_ > 19) return std::nullopt;  // |value| >= 10^19 > INT64_MAX unless zero
  // kLimit is 2^63, the magnitude of INT64_MIN. The division check keeps the multiplication below
  // it within 128 bits.
  constexpr Mantissa kLimit = static_cast<Mantissa>(std::numeric_limits<std::int64_t>::max()) + 1;
  if (mantissa_ > kLimit / kPowersOfTen[exponent_]) return std::nullopt;
  Mantissa magnitude = mantissa_ * kPowersOfTen[exponent_];
  // A magnitude of exactly 2^63 is allowed only when negative, where it gives INT64_MIN.
  if (magnitude > kLimit || (magnitude == kLimit && !negative_)) return std::nullopt;
  auto low = static_cast<std::uint64_t>(magnitude);
  return negative_ ? static_cast<std::int64_t>(~low + 1) : static_cast<std::int64_t>(low);
}

double Decimal::toDouble() const {
  std::string text;
  text.reserve(48);
  if (negative_) text.push_back('-');
  appendMantissa(text, mantissa_);
  text.push_back('e');
  text.append(std::to_string(exponent_));
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Decimal::toString() const {
  std::string out;
  appendTo(out);
  return out;
}

void Decimal::appendTo(std::string& out) const {
  if (negative_) out.push_back('-');
  if (exponent_ >= 0) {
    appendMantissa(out, mantissa_);
    // Zero prints as "0" with no padding. 12 × 10^2 prints "12" followed by two zeros.
    if (mantissa_ != 0) out.append(static_cast<std::size_t>(exponent_), '0');
    return;
  }
  std::string digits;
  appendMantissa(digits, mantissa_);
  auto length = static_cast<std::int64_t>(digits.size());
  // For 15 × 10^-1, point is 1, giving "1.5". For 1 × 10^-3, point is −2, giving "0." then two
  // zeros then "1".
  std::int64_t point = length + exponent_;  // digits before the decimal point
  if (point > 0) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  } else {
    out.append("0.");
    out.append(static_cast<std::size_t>(-point), '0');
    out.append(digits);
  }
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.negative_ != b.negative_)
    return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a.mantissa_ == 0 || b.mantissa_ == 0) {
    if (a.mantissa_ == b.mantissa_) return std::strong_ordering::equal;
    // One is zero, the other positive (a negative one would differ in sign above).
    return a.mantissa_ == 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Compare magnitudes, then flip for negatives.
  int magA = digitCount(a.mantissa_) + a.exponent_;
  // Digit count plus exponent orders non-zero magnitudes: 9 × 10^0 gives 1 and 1 × 10^1 gives 2.
  int magB = digitCount(b.mantissa_) + b.exponent_;
  std::strong_ordering order = std::strong_ordering::equal;
  if (magA != magB) {
    order = magA <=> magB;
  } else {
    Mantissa ma = a.mantissa_, mb = b.mantissa_;
    // With equal magnitudes, the exponent difference equals the difference in digit counts. The
    // scaled mantissa therefore has as many digits as the other one and cannot overflow.
    if (a.exponent_ > b.exponent_) ma *= kPowersOfTen[a.exponent_ - b.exponent_];
    if (b.exponent_ > a.exponent_) mb *= kPowersOfTen[b.exponent_ - a.exponent_];
    order = ma <=> mb;
  }
  // Both values are negative here, so the larger magnitude is the smaller value.
  if (a.negative_) return 0 <=> order;
  return order;
}

}  // namespace kavro
