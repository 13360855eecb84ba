// kavro-codec: looks at service replies by hand, and lets scripts reach the codec.
//
//   kavro-codec json [--fragment] [--pretty] [--sort-keys]   parse standard input, write it back
//   kavro-codec sha1                                          SHA-1 hex digest of standard input
//   kavro-codec base64 [--decode]                             Base64 of standard input, or back
//
// `json` prints the value as the writer writes it, then a newline, and exits 0; on a
// parse failure it prints the error trace, innermost first, one "CODE MESSAGE" line per
// error, and exits 1.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "service/Base64.h"
#include "service/JsonCodec.h"
#include "service/Sha1.h"

namespace {

constexpr const char* kUsage =
    "usage: kavro-codec json [--fragment] [--pretty] [--sort-keys]\n"
    "       kavro-codec sha1\n"
    "       kavro-codec base64 [--decode]\n";

std::string readStandardInput() {
  std::string input;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) input.append(buffer, n);
  return input;
}

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// One line per error. A message may quote a key, which can hold any character; control
// characters are shown escaped so that each error stays on its own line.
void printTrace(const kavro::JsonBase& component) {
  for (const auto& error : component.errorEntries()) {
    std::string line = std::to_string(kavro::errorNumber(error.code)) + " ";
    for (char ch : error.description) {
      if (static_cast<unsigned char>(ch) < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
        line += escape;
      } else {
        line += ch;
      }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
}

int runJson(const std::vector<std::string_view>& options) {
  bool fragment = false, pretty = false, sortKeys = false;
  for (auto option : options) {
    if (option == "--fragment") {
      fragment = true;
    } else if (option == "--pretty") {
      pretty = true;
    } else if (option == "--sort-keys") {
      sortKeys = true;
    } else {
      return usage();
    }
  }
  kavro::JsonCodec codec;
  codec.setHumanReadable(pretty);
  codec.setSortKeys(sortKeys);
  std::string input = readStandardInput();
  kavro::Json value = fragment ? codec.fragmentWithString(input) : codec.objectWithString(input);
  if (value.isAbsent()) {
    printTrace(codec);
    return 1;
  }
  auto text = fragment ? codec.stringWithFragment(value) : codec.stringWithObject(value);
  if (!text) {
    printTrace(codec);
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int runBase64(const std::vector<std::string_view>& options) {
  bool decode = false;
  for (auto option : options) {
    if (option == "--decode" || option == "-d") {
      decode = true;
    } else {
      return usage();
    }
  }
  std::string input = readStandardInput();
  if (!decode) {
    std::string encoded = kavro::Base64::encode(input);
    std::fwrite(encoded.data(), 1, encoded.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  while (!input.empty() && (input.back() == '\n' || input.back() == '\r')) input.pop_back();
  auto decoded = kavro::Base64::decode(input);
  if (!decoded) {
    std::fputs("kavro-codec: not Base64 (the length must be a multiple of four, ASCII only)\n",
               stderr);
    return 1;
  }
  std::fwrite(decoded->data(), 1, decoded->size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string_view command = argv[1];
  std::vector<std::string_view> options(argv + 2, argv + argc);
  if (command == "json") return runJson(options);
  if (command == "base64") return runBase64(options);
  if (command == "sha1") {
    if (!options.empty()) return usage();
    std::printf("%s\n", kavro::sha1(readStandardInput()).c_str());
    return 0;
  }
  return usage();
}
