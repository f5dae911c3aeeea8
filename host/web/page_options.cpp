// SPDX-License-Identifier: GPL-2.0-or-later
// The query string of the page, with the recorder's --frames and --key meanings.
#include "host/web/page_options.h"

#include "runtime/arguments.h"

namespace host::web {
namespace {

// Turns the page's query string into options, returning an empty string on success or a message
// for the first pair that fails. ParsePageQuery splits at & and = before Decode undoes the
// escapes, so an escaped separator stays inside its value. The decoded value then goes to
// ParsePositive or ParseKeys, and text quoted in messages passes through Shown. Options set by
// earlier pairs remain when a later one fails.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    // A plus stands for a space in a query, so a literal plus has to arrive as %2B.
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // Both digits must be present: "%4" fails here, while "%2C" gives 2 * 16 + 12 = 44, a comma.
      if (i + 2 >= text.size()) return false;
      int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return true;
}

// Text for a message: decoded bytes that would end it (NUL), garble it (not UTF-8) or steer the
// console go back to their escapes.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Plain char may be signed; unsigned, b >> 4 stays within 0 to 15 as an index into kHex.
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// A message is cut as the command line's are, so that a key of 60,000 bytes shows its start.
std::string Cut(std::string message) {
  if (message.size() > runtime::kArgumentMessageBytes) {
    message.resize(runtime::kArgumentMessageBytes);
    message += "...";
  }
  return message;
}

// R:NAME,R:NAME,... where a one-character NAME may itself be a comma.
std::string ParseKeys(std::string_view list, std::vector<emu::ScriptedKey>& keys) {
  size_t i = 0;
  while (i < list.size()) {
    size_t colon = list.find(':', i);
    if (colon == std::string_view::npos) return "bad key '" + Shown(list.substr(i)) + "'";
    // Tries a one-character name first, accepted if the list ends or a comma follows it. In
    // "5:,,6:A" the colon is at 1 and end is 3, a comma, so the item is "5:,". In "5:Tab" position
    // 3 holds "a", so the search for the next comma decides.
    size_t end = colon + 2;
    if (end > list.size() || (end < list.size() && list[end] != ',')) {
      end = list.find(',', colon + 1);
      if (end == std::string_view::npos) end = list.size();
    }
    std::string_view item = list.substr(i, end - i);
    const std::optional<emu::ScriptedKey> key = emu::ParseScriptedKey(item);
    if (!key) return "bad key '" + Shown(item) + "'";
    keys.push_back(*key);
    if (end + 1 == list.size()) return "bad key ''";  // a comma with no key after it
    i = end + 1;
  }
  return "";
}

// The command line's grammar, in the address's spelling: a parameter given twice is refused, as
// an option given twice is, and every parameter the page does not take is named.
std::string ParseQuery(std::string_view query, PageOptions& options) {
  bool frames_seen = false;
  bool keys_seen = false;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    size_t eq = pair.find('=');
    std::string name, value;
    if (!Decode(pair.substr(0, eq), name) ||
        !Decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), value)) {
      return "bad escape in '" + Shown(pair) + "'";
    }
    if (name == "frames") {
      if (frames_seen) return "frames given twice";
      frames_seen = true;
      const std::optional<int64_t> frames = emu::ParseRetrace(value);
      if (!frames) return "frames needs a number from 1 to " + std::string(emu::kLargestRetrace);
      options.frames = *frames;
      options.deterministic = true;
    } else if (name == "keys") {
      if (keys_seen) return "keys given twice";
      keys_seen = true;
      if (std::string e = ParseKeys(value, options.keys); !e.empty()) return e;
      options.deterministic = true;
    } else if (!name.empty()) {
      options.ignored.push_back(Cut(Shown(name)));
    }
  }
  return "";
}

}  // namespace

std::string ParsePageQuery(std::string_view query, PageOptions& options) {
  if (!query.empty() && query[0] == '?') query.remove_prefix(1);
  return Cut(ParseQuery(query, options));
}

}  // namespace host::web
