/*
 * Turns a command line into one form-encoded POST to the admin listener and prints the reply. A
 * static table of commands, each with its required and optional argument names and a help text,
 * drives both the usage text and the checks in run. run reads leading --host and --port options,
 * looks the command up, checks the argument count against the table, then names each positional
 * argument after the table's fields in order. The reply body is parsed as JSON and printed in
 * human-readable form.
 */
#include "server/AdminClient.h"

#include <httplib.h>

#include <ostream>

#include "service/JsonCodec.h"

namespace kavro::server {

namespace {

// Positional arguments fill these names in order, required ones first and then optional ones.
struct CommandEntry {
  const char* name;
  std::vector<const char*> required;
  std::vector<const char*> optional;
  const char* help;
};

// Built once on the first call as a function-local static; its order is the order in which usage
// lists the commands.
const std::vector<CommandEntry>& commands() {
  static const std::vector<CommandEntry> kCommands = {
      {"status", {}, {}, "every course with its running clicker, roll call and feedback"},
      {"clickers", {"course"}, {}, "the course's clickers and items with their ids"},
      {"start-clicker", {"course"}, {"clicker"}, "run a clicker (default: the latest draft)"},
      {"stop-clicker", {"course"}, {}, "close the running clicker (grades quizzes)"},
      {"allow-changes", {"course"}, {}, "students may change their answers"},
      {"forbid-changes", {"course"}, {}, "students may not change their answers"},
      {"delete-clicker", {"clicker"}, {}, "delete a clicker"},
      {"open-rollcall",
       {"course"},
       {"name", "late_after"},
       "open a roll call (late after seconds, 600)"},
      {"close-rollcall", {"course"}, {}, "close the open roll call"},
      {"open-feedback", {"course"}, {}, "let students send feedback icons"},
      {"close-feedback", {"course"}, {}, "stop feedback"},
      {"announce", {"course", "title", "content"}, {}, "post an announcement"},
      {"grade", {"user", "item", "score"}, {}, "points of a student on a quiz item"},
      {"codes", {}, {}, "activation codes sent (no mail server)"},
      {"resets", {}, {}, "password-reset letters sent"},
      {"reset-demo", {}, {}, "wipe everything and create the demo classroom again"},
  };
  return kCommands;
}

// ASCII-only uppercasing for the usage placeholders, e.g. "late_after" becomes "LATE_AFTER"; every
// other byte passes through unchanged.
std::string upper(const char* text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  return out;
}

}  // namespace

std::string formEscape(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : value) {
    // Unreserved characters stay as they are; every other byte, spaces and each UTF-8 byte
    // included, becomes %XX with uppercase hex from the high and low nibble, e.g. a space becomes
    // "%20" and "é" becomes "%C3%A9".
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                 ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (plain) {
      out.push_back(static_cast<char>(ch));
    } else {
      out.push_back('%');
      out.push_back(kHex[ch >> 4]);
      out.push_back(kHex[ch & 15]);
    }
  }
  return out;
}

std::string AdminClient::usage() {
  std::string text;
  for (const CommandEntry& entry : commands()) {
    std::string line = "  ";
    line += entry.name;
    for (const char* arg : entry.required) line += std::string(" ") + upper(arg);
    for (const char* arg : entry.optional) line += std::string(" [") + upper(arg) + "]";
    // Pads the command and its arguments to 44 columns so the help texts line up; a longer line
    // keeps its length and its help follows after one space.
    if (line.size() < 44) line.resize(44, ' ');
    text += line + " " + entry.help + "\n";
  }
  return text;
}

int AdminClient::run(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
  std::string host = "127.0.0.1";
  int port = 0;
  std::size_t i = 0;
  // Options must come before the command: the first argument that is not --host or --port followed
  // by a value ends the scan and is taken as the command name.
  for (; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if ((arg == "--port" || arg == "--host") && i + 1 < arguments.size()) {
      if (arg == "--host") {
        host = arguments[++i];
      } else {
        // atoi gives 0 for a non-number, which the check below rejects as a usage error.
        port = std::atoi(arguments[++i].c_str());
      }
    } else {
      break;
    }
  }
  if (port <= 0 || i >= arguments.size()) {
    err << "usage: kavro-server admin [--host HOST] --port ADMIN_PORT COMMAND [ARGUMENTS]\n"
        << usage();
    return 2;
  }
  const std::string& name = arguments[i++];
  const CommandEntry* entry = nullptr;
  for (const CommandEntry& candidate : commands()) {
    // Keeps the last match; the table's names are distinct, so at most one entry matches.
    if (name == candidate.name) entry = &candidate;
  }
  std::size_t given = arguments.size() - i;
  // The count must lie between the required count and required plus optional, e.g. open-rollcall
  // takes 1 to 3 arguments.
  if (!entry || given < entry->required.size() ||
      given > entry->required.size() + entry->optional.size()) {
    err << (entry ? "wrong arguments for " : "unknown command ") << name << "\n" << usage();
    return 2;
  }
  std::string body;
  std::size_t field = 0;
  // Arguments are named by position, so an optional one can only follow those before it:
  // `open-rollcall C1 "Week 3"` sends course=C1&name=Week%203, and late_after cannot be given
  // without name.
  for (; i < arguments.size(); ++i, ++field) {
    const char* key = field < entry->required.size()
                          ? entry->required[field]
                          : entry->optional[field - entry->required.size()];
    if (!body.empty()) body += "&";
    body += std::string(key) + "=" + formEscape(arguments[i]);
  }

  httplib::Client client(host, port);
  client.set_connection_timeout(5);
  // The read may wait up to 60 seconds for the reply; connecting may take at most 5.
  client.set_read_timeout(60);
  auto result = client.Post(("/admin/" + name).c_str(), body, "application/x-www-form-urlencoded");
  // No result means no HTTP exchange took place; a reply with an HTTP error status still arrives
  // as a result and is printed below.
  if (!result) {
    err << "cannot reach the admin interface at " << host << ":" << port << " ("
        << httplib::to_string(result.error()) << ")\n";
    return 2;
  }
  JsonCodec codec;
  Json reply = codec.objectWithString(result->body);
  codec.setHumanReadable(true);
  // When re-encoding the parsed reply yields nothing, the raw body is printed instead.
  out << codec.stringWithObject(reply).value_or(result->body) << "\n";
  // Exit code 0 only when the reply's status field is "OK", otherwise 1.
  return reply["status"] == "OK" ? 0 : 1;
}

}  // namespace kavro::server
