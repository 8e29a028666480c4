#pragma once
// The settings store behind TRegistry: a tree of keys holding typed values in
// the order they were created, and its text file form. Private to the
// registry and ini units (which share its name comparison) and the fuzz target.
//
// File form (UTF-8, one item per line, "#" starts a comment line):
//   quenvar-settings 1
//   key "Software" "Vendor"              a key, by the names of its path
//   value "Name" string "text"           string | expandstring | dword | binary
//   value "Flags" dword -1               dword: signed or unsigned 32-bit decimal
//   value "Blob" binary 00FF10           binary: two hex digits a byte
// Every key is listed, parents before children, each followed by its values.
// Quoted text escapes \" \\ \n \r \t and \uXXXX (controls, lone surrogates).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace qvSettingsStore {

// Limits of the store (those of the system registry): longer names or deeper
// trees are refused, which also bounds recursion over the tree.
constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxValueNameLength = 16383;
constexpr size_t MaxKeyDepth = 512;

// The codes match the registry's value types.
enum TValueKind : Byte { vkString = 1, vkExpandString = 2, vkBinary = 3, vkInteger = 4 };

struct TValue {
  String Name;
  TValueKind Kind = vkString;
  String Text;             // vkString, vkExpandString
  std::vector<Byte> Data;  // vkBinary
  Cardinal Number = 0;     // vkInteger
};

struct TKey {
  String Name;
  std::vector<std::unique_ptr<TKey>> Keys;
  std::vector<TValue> Values;

  // Names compare without regard to case, as in the registry.
  TKey* FindKey(const String& name) const;
  TKey* AddKey(const String& name);    // finds or creates
  bool RemoveKey(const String& name);  // with everything below it
  TValue* FindValue(const String& name);
  void SetValue(TValue value);  // an existing value keeps its place
  bool RemoveValue(const String& name);
};

bool SameName(const String& a, const String& b);
// The form of a name that equal names share (upper case).
String FoldName(const String& name);
// A key name the store accepts: not empty, no "\", not too long.
bool ValidKeyName(const String& name);

// Parses a whole file into root (which must be empty). On failure returns
// false with a message naming the line; root then holds what came before.
bool Parse(std::string_view text, TKey& root, std::string& error);
std::string Serialize(const TKey& root);

}  // namespace qvSettingsStore
