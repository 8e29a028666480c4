#pragma once
// The keys that take a closed drop-down list from its selection to another
// item with the fewest stops on the way. Each item the selection stops at
// is chosen as the user passed it, and an output-format list applies it to
// its window's grid: the arrows alone pass every profile between the two.
#include <algorithm>
#include <deque>
#include <vector>

#include "core/Strings.h"
#include "framework/StdCtrls.h"
#include "platform/headless/HeadlessDriver.h"

namespace qvTest {

struct TComboKey {
  uint8_t Key = 0;      // a key pressed, or
  char16_t Letter = 0;  // a character typed
  Integer Lands = 0;    // the item it stops at
};

// The arrows, a page either way (the open list's rows less one), the first
// and last item, and, in a list without an edit, a typed first letter,
// which stops at the next item that begins with it.
inline std::vector<TComboKey> ComboKeysTo(TComboBox* ACombo, Integer ATarget) {
  TStrings* items = ACombo->Items();
  const Integer n = items->Count();
  if (n == 0 || ATarget < 0 || ATarget >= n || ACombo->ItemIndex() == ATarget) return {};
  const bool list = ACombo->Style() == csDropDownList;
  const Integer page = std::max(1, std::min(n, ACombo->DropDownCount()) - 1);
  auto first = [&](Integer AAt) {
    const String& text = items->Strings(AAt);
    return text.empty() ? String() : text.substr(0, 1);
  };
  auto moves = [&](Integer AAt) {
    std::vector<TComboKey> m = {{VK_DOWN, 0, std::min(AAt + 1, n - 1)},
                                {VK_UP, 0, std::max(AAt - 1, 0)},
                                {VK_NEXT, 0, std::min(AAt + page, n - 1)},
                                {VK_PRIOR, 0, std::max(AAt - page, 0)}};
    if (!list) return m;
    m.push_back({VK_HOME, 0, 0});
    m.push_back({VK_END, 0, n - 1});
    // each letter stops at the next item it begins, round the end
    std::vector<String> typed;
    for (Integer k = 1; k <= n; ++k) {
      const Integer i = (AAt + k) % n;
      const String c = first(i);
      if (c.empty() || std::any_of(typed.begin(), typed.end(), [&](const String& t) { return SameText(t, c); }))
        continue;
      typed.push_back(c);
      m.push_back({0, c[0], i});
    }
    return m;
  };
  // Nothing selected: the first press down selects the first item.
  std::vector<TComboKey> lead;
  Integer start = ACombo->ItemIndex();
  if (start < 0) {
    lead.push_back({VK_DOWN, 0, 0});
    start = 0;
    if (ATarget == 0) return lead;
  }
  // breadth first over the items: every press costs one stop
  std::vector<TComboKey> via(static_cast<size_t>(n));
  std::vector<Integer> before(size_t(n), -1);
  std::vector<bool> seen(size_t(n), false);
  std::deque<Integer> queue{start};
  seen[size_t(start)] = true;
  while (!queue.empty() && !seen[size_t(ATarget)]) {
    const Integer at = queue.front();
    queue.pop_front();
    for (const TComboKey& k : moves(at))
      if (!seen[size_t(k.Lands)]) {
        seen[size_t(k.Lands)] = true;
        before[size_t(k.Lands)] = at;
        via[size_t(k.Lands)] = k;
        queue.push_back(k.Lands);
      }
  }
  std::vector<TComboKey> path;
  for (Integer at = ATarget; at != start; at = before[size_t(at)]) path.push_back(via[size_t(at)]);
  path.insert(path.end(), lead.rbegin(), lead.rend());
  std::reverse(path.begin(), path.end());
  return path;
}

// Presses the keys of ComboKeysTo on the focused list, each handled before
// the next, as a user's are.
template <typename TPump>
void PressComboKeysTo(THeadlessDriver* ADriver, TComboBox* ACombo, Integer ATarget, TPump APump) {
  for (const TComboKey& k : ComboKeysTo(ACombo, ATarget)) {
    if (k.Letter)
      ADriver->TypeText(String(1, k.Letter));
    else
      ADriver->PressKey(k.Key);
    APump();
  }
}

}  // namespace qvTest
