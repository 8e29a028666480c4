/*
 * Answers which colour a part of a skin's element was drawn in, from a text table that is read
 * once and shared by all TSkinArt objects. Part goes from the element to its kind, from kind and
 * state to a list of role names, and from the role through the object's own palette to a colour;
 * only that last step depends on the skin. Asking for a skin without a palette throws, while an
 * unknown element or role marks the running test as failed and the call still returns.
 */
#include "SkinArt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "TestSupport.h"

namespace qvTest {

namespace {

struct TArtTable {
  std::map<std::string, std::map<std::string, std::string>> Palettes;  // skin -> role -> value
  // Palettes sorts its skins by name, so the order of the table is kept here.
  std::vector<std::string> Skins;
  std::map<std::string, std::map<std::string, std::vector<std::string>>> States;  // kind -> state -> roles
  std::map<std::string, TSkinArtElement> Elements;
  std::map<std::string, std::map<std::string, std::string>> Looks;  // skin -> feature -> value
};

const TArtTable& Table() {
  // The first call reads the file and later ones reuse the result, so references into the table
  // stay valid until the program ends.
  static const TArtTable table = [] {
    TArtTable t;
    std::istringstream in(ReadFile(SourceDir() + "/tests/ui/skins/data/SkinArt.txt"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string what;
      words >> what;
      if (what == "palette") {
        std::string skin, pair;
        words >> skin;
        t.Skins.push_back(skin);
        while (words >> pair) {
          const size_t eq = pair.find('=');
          t.Palettes[skin][pair.substr(0, eq)] = pair.substr(eq + 1);
        }
      } else if (what == "state") {
        std::string kind, state, role;
        words >> kind >> state;
        while (words >> role) t.States[kind][state].push_back(role);
      } else if (what == "look") {
        std::string skin, pair;
        words >> skin;
        while (words >> pair) {
          const size_t eq = pair.find('=');
          t.Looks[skin][pair.substr(0, eq)] = pair.substr(eq + 1);
        }
      } else if (what == "element") {
        std::string name;
        TSkinArtElement e;
        words >> name >> e.Kind >> e.Width >> e.Height;
        t.Elements[name] = e;
      }
    }
    return t;
  }();
  return table;
}

const char* StateName(int AState) {
  switch (AState) {
    case 0: return "Normal";
    case 1: return "Hot";
    case 2: return "Pressed";
    case 3: return "Disabled";
    case 4: return "Active";
    case 9: return "ActiveDisabled";
    default: return "?";
  }
}

}  // namespace

TSkinArt::TSkinArt(const std::string& ASkin) : FSkin(ASkin) {
  const auto it = Table().Palettes.find(ASkin);
  if (it == Table().Palettes.end()) throw std::invalid_argument("no skin art for " + ASkin);
  for (const auto& [role, value] : it->second) {
    // The style is a word, not a colour. It has to be kept from stoul, which throws on text that
    // does not start with a number.
    if (role == "style")
      FStyle = value;
    else
      FPalette[role] = uint32_t(std::stoul(value, nullptr, 16));
  }
}

uint32_t TSkinArt::Role(const std::string& ARole) const {
  const auto it = FPalette.find(ARole);
  // The palette is asked first, so a skin may give "transparent" a colour of its own.
  if (it != FPalette.end()) return it->second;
  if (ARole == "transparent") return kSkinArtClear;
  ADD_FAILURE() << "no palette role " << ARole << " in " << FSkin;
  return 0;
}

const TSkinArtElement& TSkinArt::Element(const std::string& AElement) const {
  // Returned by reference, so it must outlive the call. Its Kind is empty.
  static const TSkinArtElement none;
  const auto it = Table().Elements.find(AElement);
  if (it != Table().Elements.end()) return it->second;
  ADD_FAILURE() << "no element " << AElement << " in the skin art";
  return none;
}

uint32_t TSkinArt::Part(const std::string& AElement, int AState, TSkinArtPart APart) const {
  const auto& states = Table().States;
  const auto kind = states.find(Element(AElement).Kind);
  if (kind == states.end()) return 0;
  const auto state = kind->second.find(StateName(AState));
  // APart indexes the list in the order face, top, edge, ink, so a state needs four roles: sapInk
  // reads the one at index 3.
  if (state == kind->second.end() || state->second.size() < 4) {
    ADD_FAILURE() << AElement << " has no state " << AState;
    return 0;
  }
  return Role(state->second[APart]);
}

std::string TSkinArt::Look(const std::string& AFeature) const {
  const auto skin = Table().Looks.find(FSkin);
  // Unlike a missing role, a missing feature is a normal answer and fails no test.
  if (skin == Table().Looks.end()) return {};
  const auto it = skin->second.find(AFeature);
  return it == skin->second.end() ? std::string() : it->second;
}

const std::vector<std::string>& TSkinArt::Skins() { return Table().Skins; }

}  // namespace qvTest
