/*
 * Holds the settings tree in memory and converts it to and from a line-based UTF-8 text. Serialize
 * walks the tree depth first and writes each key line with its full path, followed by that key's
 * values; Parse feeds the lines through TLineReader to ParseLine, which carries the current key
 * from one line to the next. Lookups compare names with SameName, so adding a name that exists
 * reuses its entry. The escapes written and the checks made on reading must change together,
 * because one refused line fails the whole parse.
 */
#include "core/SettingsStore.h"

#include "core/Strings.h"
#include "core/Utf.h"

namespace qvSettingsStore {

// Settles ASCII differences on the spot and calls AnsiUpperCase only when a differing pair
// involves a non-ASCII character. "Video" and "VIDEO" are therefore matched without a conversion,
// and names of different lengths are never equal.
bool SameName(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  bool ascii = true;
  for (size_t i = 0; i < a.size(); ++i) {
    const Char ca = a[i], cb = b[i];
    if (ca == cb) continue;
    if (ca < 0x80 && cb < 0x80) {
      const Char ua = (ca >= u'a' && ca <= u'z') ? Char(ca - 32) : ca;
      const Char ub = (cb >= u'a' && cb <= u'z') ? Char(cb - 32) : cb;
      if (ua != ub) return false;
    } else {
      ascii = false;
    }
  }
  return ascii || AnsiUpperCase(a) == AnsiUpperCase(b);
}

String FoldName(const String& name) { return AnsiUpperCase(name); }

// A backslash separates the parts of a registry path, so a name containing one could not be
// addressed. The length is counted in UTF-16 units.
bool ValidKeyName(const String& name) {
  return !name.empty() && name.size() <= MaxKeyNameLength && name.find(u'\\') == String::npos;
}

// The key is owned through a unique_ptr, so the pointer returned stays valid while siblings are
// added, until this key or one above it is removed.
TKey* TKey::FindKey(const String& name) const {
  for (const auto& k : Keys) {
    if (SameName(k->Name, name)) return k.get();
  }
  return nullptr;
}

TKey* TKey::AddKey(const String& name) {
  if (TKey* k = FindKey(name)) return k;
  Keys.push_back(std::make_unique<TKey>());
  Keys.back()->Name = name;
  return Keys.back().get();
}

// Frees the key with its whole subtree; pointers into it are dead afterwards.
bool TKey::RemoveKey(const String& name) {
  for (auto it = Keys.begin(); it != Keys.end(); ++it) {
    if (SameName((*it)->Name, name)) {
      Keys.erase(it);
      return true;
    }
  }
  return false;
}

// Points into the container itself, so do not keep the result across SetValue or RemoveValue.
TValue* TKey::FindValue(const String& name) {
  for (TValue& v : Values) {
    if (SameName(v.Name, name)) return &v;
  }
  return nullptr;
}

// Replaces kind and contents together, so a value can change its type, and it keeps its place in
// the list.
void TKey::SetValue(TValue value) {
  if (TValue* v = FindValue(value.Name)) {
    value.Name = v->Name;  // the stored spelling stays, as in the registry
    *v = std::move(value);
  } else {
    Values.push_back(std::move(value));
  }
}

bool TKey::RemoveValue(const String& name) {
  for (auto it = Values.begin(); it != Values.end(); ++it) {
    if (SameName(it->Name, name)) {
      Values.erase(it);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendQuoted(std::string& out, const String& s) {
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    // Only a high surrogate followed directly by a low one forms a character. A lone surrogate has
    // no UTF-8 form and is written as a hex escape below.
    const bool pairOk = high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    // Parse cuts the text at newlines and the reader refuses raw control characters inside quotes,
    // so both have to leave here as escapes.
    if (c == u'"')
      out += "\\\"";
    else if (c == u'\\')
      out += "\\\\";
    else if (c == u'\n')
      out += "\\n";
    else if (c == u'\r')
      out += "\\r";
    else if (c == u'\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF && !pairOk)) {
      out += "\\u";
      // Takes four bits at a time from the top, always giving the four digits the reader expects:
      // 0x1F becomes 001F.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
    } else if (pairOk) {
      out += StringToUTF8(std::u16string_view(s).substr(i, 2));
      // The low surrogate went out with its partner, so step over it.
      ++i;
    } else {
      out += StringToUTF8(std::u16string_view(&s[i], 1));
    }
  }
  out += '"';
}

// The path holds pointers to the names inside the tree, so the tree must not change during the
// walk.
void WriteKey(std::string& out, const TKey& key, std::vector<const String*>& path) {
  // A subkey gets its line even when it has no values, or it would be lost on reading. The root is
  // written, as a bare "key", only when it has values.
  if (!path.empty() || !key.Values.empty()) {
    out += "key";
    for (const String* name : path) {
      out += ' ';
      AppendQuoted(out, *name);
    }
    out += '\n';
  }
  for (const TValue& v : key.Values) {
    out += "value ";
    AppendQuoted(out, v.Name);
    switch (v.Kind) {
      case vkString:
      case vkExpandString:
        out += v.Kind == vkString ? " string " : " expandstring ";
        AppendQuoted(out, v.Text);
        break;
      case vkInteger:
        out += " dword ";
        // Written as signed: 0xFFFFFFFF appears as -1, which ParseDword turns back into the same
        // bits.
        out += std::to_string(static_cast<Integer>(v.Number));
        break;
      case vkBinary:
        out += " binary ";
        // Empty data leaves no digits after the type word; ParseLine accepts that as an empty
        // value.
        for (Byte b : v.Data) {
          out += kHexDigits[b >> 4];
          out += kHexDigits[b & 0xF];
        }
        break;
    }
    out += '\n';
  }
  // Subkeys must follow the values, because a value line belongs to the last key line before it.
  for (const auto& child : key.Keys) {
    path.push_back(&child->Name);
    WriteKey(out, *child, path);
    path.pop_back();
  }
}

}  // namespace

std::string Serialize(const TKey& root) {
  std::string out =
      "# Quenvar Video Converter settings, rewritten by the program.\n"
      "quenvar-settings 1\n";
  std::vector<const String*> path;
  WriteKey(out, root, path);
  return out;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i], 0 when ill-formed.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    n = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    // The second byte has a narrower range after some lead bytes: after E0 and F0 a low one would
    // be an overlong form, after ED a high one would encode a surrogate, and after F4 it would
    // pass U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the line is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  const unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Reads one line's tokens; every method returns false with Error set.
class TLineReader {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader.
  explicit TLineReader(std::string_view line) : FLine(line) {}
  std::string Error;

  bool AtEnd() {
    SkipBlanks();
    return FPos >= FLine.size();
  }

  bool Word(std::string& word) {
    SkipBlanks();
    const size_t start = FPos;
    while (FPos < FLine.size() && FLine[FPos] != ' ' && FLine[FPos] != '\t') ++FPos;
    word.assign(FLine.substr(start, FPos - start));
    if (word.empty()) return Fail("a word is missing");
    return true;
  }

  bool Quoted(String& out) {
    SkipBlanks();
    if (FPos >= FLine.size() || FLine[FPos] != '"') return Fail("a quoted text is missing");
    ++FPos;
    out.clear();
    for (;;) {
      if (FPos >= FLine.size()) return Fail("a quoted text is not closed");
      const char c = FLine[FPos];
      if (c == '"') {
        ++FPos;
        // The closing quote must end the token, so two quoted texts need a blank between them.
        if (FPos < FLine.size() && FLine[FPos] != ' ' && FLine[FPos] != '\t') {
          return Fail("text follows a closing quote");
        }
        return true;
      }
      if (c == '\\') {
        if (FPos + 1 >= FLine.size()) return Fail("an escape is cut short");
        const char e = FLine[FPos + 1];
        FPos += 2;
        switch (e) {
          case '"': out += u'"'; break;
          case '\\': out += u'\\'; break;
          case 'n': out += u'\n'; break;
          case 'r': out += u'\r'; break;
          case 't': out += u'\t'; break;
          case 'u': {
            if (FPos + 4 > FLine.size()) return Fail("an escape is cut short");
            unsigned v = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = HexValue(FLine[FPos + k]);
              if (h < 0) return Fail("an escape has a bad hex digit");
              v = v * 16 + unsigned(h);
            }
            FPos += 4;
            // Adds one UTF-16 unit as it stands, lone surrogates included, which is how
            // AppendQuoted's escapes come back unchanged.
            out += static_cast<Char>(v);
            break;
          }
          default: return Fail("unknown escape");
        }
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Fail("a control character in a quoted text");
      // Checking first means the converter is given just one complete, well-formed sequence at a
      // time.
      const size_t n = Utf8SequenceLength(FLine, FPos);
      if (n == 0) return Fail("invalid UTF-8");
      out += UTF8ToString(FLine.substr(FPos, n));
      FPos += n;
    }
  }

  bool Fail(const char* message) {
    Error = message;
    return false;
  }

 private:
  void SkipBlanks() {
    while (FPos < FLine.size() && (FLine[FPos] == ' ' || FLine[FPos] == '\t')) ++FPos;
  }

  std::string_view FLine;
  size_t FPos = 0;
};

// Accepts -2147483648 to 4294967295, so both signed and unsigned spellings of a 32-bit number can
// be read.
bool ParseDword(std::string_view s, Cardinal& out) {
  bool negative = false;
  size_t i = 0;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    i = 1;
  }
  // Ten digits are enough for the largest value and keep the sum far from overflowing 64 bits.
  if (i >= s.size() || s.size() - i > 10) return false;
  Int64 v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > Int64(UINT32_MAX)) return false;
  out = static_cast<Cardinal>(v);
  return true;
}

bool ParseLine(TLineReader& r, TKey& root, TKey*& current) {
  std::string word;
  if (!r.Word(word)) return false;
  if (word == "key") {
    // Each path starts again at the root, and AddKey creates the levels that are missing. A line
    // refused halfway leaves the levels it has already made.
    TKey* key = &root;
    size_t depth = 0;
    while (!r.AtEnd()) {
      String name;
      if (!r.Quoted(name)) return false;
      if (!ValidKeyName(name)) return r.Fail("a key name is empty, too long or holds a backslash");
      if (++depth > MaxKeyDepth) return r.Fail("keys are nested too deeply");
      key = key->AddKey(name);
    }
    current = key;
    return true;
  }
  if (word != "value") return r.Fail("a line must start with key or value");
  // Values of the root need a bare "key" line before them too.
  if (!current) return r.Fail("a value comes before any key");
  TValue v;
  if (!r.Quoted(v.Name)) return false;
  if (v.Name.size() > MaxValueNameLength) return r.Fail("a value name is too long");
  std::string type;
  if (!r.Word(type)) return false;
  if (type == "string" || type == "expandstring") {
    v.Kind = type == "string" ? vkString : vkExpandString;
    if (!r.Quoted(v.Text)) return false;
  } else if (type == "dword") {
    v.Kind = vkInteger;
    std::string number;
    if (!r.Word(number)) return false;
    if (!ParseDword(number, v.Number)) return r.Fail("a dword is not a 32-bit number");
  } else if (type == "binary") {
    v.Kind = vkBinary;
    if (!r.AtEnd()) {
      std::string hex;
      if (!r.Word(hex)) return false;
      if (hex.size() % 2 != 0) return r.Fail("binary data has an odd number of hex digits");
      v.Data.reserve(hex.size() / 2);
      for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return r.Fail("binary data has a bad hex digit");
        // Two digits make one byte: "1F" gives 1 * 16 + 15 = 31.
        v.Data.push_back(static_cast<Byte>(hi * 16 + lo));
      }
    }
  } else {
    return r.Fail("unknown value type");
  }
  if (!r.AtEnd()) return r.Fail("unexpected text at the end of the line");
  // Stored only once the whole line has passed. When a name repeats within a key, the last line
  // wins.
  current->SetValue(std::move(v));
  return true;
}

}  // namespace

// Adds to whatever root already holds and fills it line by line, so after a failure it may contain
// part of the text. Pass an empty key and drop it when the result is false.
bool Parse(std::string_view text, TKey& root, std::string& error) {
  bool header = false;
  TKey* current = nullptr;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this lands past the end, which stops the loop.
    pos = end + 1;
    ++lineNo;
    // Lets files with CRLF line ends be read as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    TLineReader r(line);
    // The first line that is neither blank nor a comment must be the header; no key or value is
    // looked at before it.
    if (!header) {
      std::string magic, version;
      if (!r.Word(magic) || magic != "quenvar-settings" || !r.Word(version) || !r.AtEnd()) {
        error = "line " + std::to_string(lineNo) + ": not a settings file";
        return false;
      }
      if (version != "1") {
        error = "line " + std::to_string(lineNo) + ": unknown version " + version;
        return false;
      }
      header = true;
      continue;
    }
    if (!ParseLine(r, root, current)) {
      error = "line " + std::to_string(lineNo) + ": " + r.Error;
      return false;
    }
  }
  // An empty file holds no settings; anything else needs the header.
  if (!header && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    // Reached when the text holds nothing but comments and blanks, since any other line would have
    // met the header test in the loop.
    error = "not a settings file";
    return false;
  }
  return true;
}

}  // namespace qvSettingsStore
