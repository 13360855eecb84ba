/*
 * Runs the codec command-line tool as a child process and checks its standard output and exit code
 * for the json, sha1 and base64 commands. runTool writes each input to a temporary file, redirects
 * that file to the tool's standard input and collects everything the tool prints on standard
 * output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ToolRun {
  std::string out;
  int status;
};

// Runs the tool with `input` on standard input.
ToolRun runTool(const std::string& arguments, const std::string& input) {
  // The process id in the name keeps concurrent test processes from sharing one file.
  auto inputPath =
      std::filesystem::temp_directory_path() / ("kavro-codec-input-" + std::to_string(::getpid()));
  {
    // The stream closes at the end of this block, so the whole input is on disk before the tool
    // starts.
    std::ofstream file(inputPath, std::ios::binary);
    file << input;
  }
  // KAVRO_CODEC_TOOL is the tool's path, given at build time. The shell that popen starts performs
  // the redirection.
  std::string command =
      std::string(KAVRO_CODEC_TOOL) + " " + arguments + " < " + inputPath.string();
  FILE* pipe = ::popen(command.c_str(), "r");
  ToolRun run{{}, -1};
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose returns the wait status. A tool that did not exit normally is recorded as -1.
  int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove(inputPath);
  return run;
}

// A failed parse exits with 1 and prints a trace on standard output: the innermost failure comes
// first, then one line per enclosing container, as the {"k":[01]} case shows. Control characters
// in a key are printed escaped. A top-level string needs --fragment. An unknown option exits with
// 2 and prints nothing on standard output.
TEST(KavroCodecTool, JsonWritesBackOrPrintsTheTrace) {
  struct Case {
    std::string arguments, input, out;
    int status;
  } cases[] = {
      {"json", R"({"a":[1,2.50,1e2],"b":"x\u00e9"})", "{\"a\":[1,2.5,100],\"b\":\"x\xc3\xa9\"}\n",
       0},
      {"json --sort-keys", R"({"b":1,"a":2})", "{\"a\":2,\"b\":1}\n", 0},
      {"json --pretty", R"({"a":[1]})", "{\n  \"a\" : [\n    1\n  ]\n}\n", 0},
      {"json --fragment", " \"x\" ", "\"x\"\n", 0},
      {"json", "\"x\"", "4 Valid fragment, but not JSON\n", 1},
      {"json", "[1,]", "9 Trailing comma disallowed in array\n", 1},
      {"json", R"({"k":[01]})",
       "2 Leading 0 disallowed in number\n3 Expected value while parsing array\n3 Object value "
       "expected for key: k\n",
       1},
      {"json", "[\"\xff\"]", "12 Input was 'nil'\n", 1},
      {"json", R"({"a\u0000b\nc":x})",
       "3 Unrecognised leading character\n3 Object value expected for key: a\\u0000b\\u000ac\n", 1},
      {"json --bogus", "[]", "", 2},
  };
  for (const auto& c : cases) {
    ToolRun run = runTool(c.arguments, c.input);
    EXPECT_EQ(run.out, c.out) << c.arguments << " " << c.input;
    EXPECT_EQ(run.status, c.status) << c.arguments << " " << c.input;
  }
}

TEST(KavroCodecTool, Sha1AndBase64) {
  EXPECT_EQ(runTool("sha1", "abc").out, "a9993e364706816aba3e25717850c26c9cd0d89d\n");
  EXPECT_EQ(runTool("base64", "foob").out, "Zm9vYg==\n");
  // Decoding ignores the trailing line breaks and adds no newline of its own. The same text with
  // one "=" fewer exits with 1.
  ToolRun decoded = runTool("base64 --decode", "Zm9vYg==\r\n\n");
  EXPECT_EQ(decoded.out, "foob");
  EXPECT_EQ(decoded.status, 0);
  EXPECT_EQ(runTool("base64 --decode", "Zm9vYg=\n").status, 1);
}

}  // namespace
