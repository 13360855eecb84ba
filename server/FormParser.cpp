/*
 * Turns a url-encoded body into a Form. parse splits the body into pieces on "&" and splits each
 * piece on its first "=". decodeComponent then unescapes each name and value, and toValidUtf8
 * repairs broken UTF-8. The "[]" suffix is tested after decoding, so an escaped "%5B%5D" also
 * makes an array entry.
 */
#include "server/FormParser.h"

#include "service/Utf8.h"

namespace kavro::server {

namespace {

int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

constexpr std::string_view kArraySuffix = "[]";

}  // namespace

std::string toValidUtf8(std::string_view bytes) {
  // Well-formed input is copied unchanged, and only broken input goes through the byte-by-byte
  // rebuild.
  if (isValidUtf8(bytes.data(), bytes.data() + bytes.size())) return std::string(bytes);
  // utf8SequenceLength may look up to three bytes ahead; a copy with a NUL terminator
  // keeps it inside the buffer.
  std::string padded(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(padded.c_str());
  const auto* end = p + bytes.size();
  std::string out;
  out.reserve(bytes.size() + 8);
  while (p < end) {
    std::size_t length = utf8SequenceLength(p);
    // A byte that starts no valid sequence, or starts one cut off by the end of the input, becomes
    // one U+FFFD, and the scan moves on by a single byte.
    if (length == 0 || p + length > end) {
      out.append("\xEF\xBF\xBD");
      ++p;
    } else {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  return out;
}

std::string FormParser::decodeComponent(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '+') {
      bytes.push_back(' ');
    } else if (ch == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(ch);
    }
  }
  return toValidUtf8(bytes);
}

Form FormParser::parse(std::string_view body) {
  Form form;
  std::size_t start = 0;
  // The "<=" makes the loop visit the piece after a trailing "&"; that piece and any other empty
  // piece are skipped, and an empty body ends after one pass.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view piece = body.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string name = decodeComponent(piece.substr(0, equals));
    std::string value = equals == std::string_view::npos
                            ? std::string()
                            : decodeComponent(piece.substr(equals + 1));
    // A bare "[]" is not longer than the suffix, so it becomes a plain field named "[]"; an empty
    // name, as in "=x", is dropped.
    if (name.size() > kArraySuffix.size() && name.ends_with(kArraySuffix)) {
      name.resize(name.size() - kArraySuffix.size());
      form.append(std::move(name), std::move(value));
    } else if (!name.empty()) {
      form.setField(std::move(name), std::move(value));
    }
  }
  return form;
}

}  // namespace kavro::server
