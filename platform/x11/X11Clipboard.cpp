// The X11 display: the CLIPBOARD selection, read from other programs and
// served to them, in one piece or in INCR pieces.

#include <poll.h>

#include <algorithm>

#include "platform/x11/ClipboardTransfer.h"
#include "platform/x11/X11Private.h"

namespace qvX11 {

void TX11Driver::SetClipboard(const std::vector<TClipboardItem>& items) {
  FClipItems = items;
  XSetSelectionOwner(FDisplay, FClipboard, items.empty() ? None : FHelper, CurrentTime);
  XFlush(FDisplay);
}

// Waits for an event of the helper window that the predicate picks, leaving
// the others queued for the message loop; false after the deadline.
bool TX11Driver::WaitHelperEvent(int type, XEvent& ev, TClock::time_point deadline) {
  for (;;) {
    if (XCheckTypedWindowEvent(FDisplay, FHelper, type, &ev)) {
      if (type != PropertyNotify || (ev.xproperty.atom == FTransfer && ev.xproperty.state == PropertyNewValue))
        return true;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
    poll(&p, 1, int(std::min<long long>(left, 50)));
    XEventsQueued(FDisplay, QueuedAfterReading);
  }
}

// Reads the transfer property and deletes it when it was there; kind tells
// INCR from data, None an absent property.
bool TX11Driver::TakeTransfer(std::vector<uint8_t>& bytes, Atom& kind) {
  long offset = 0;
  kind = None;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, FHelper, FTransfer, offset, 1 << 20, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) != Success)
      return false;
    kind = type;
    AppendPropertyItems(format, data, n, bytes);
    if (data) XFree(data);
    if (!after || !n) break;
    offset += long(n * size_t(format / 8) / 4);
  }
  // Deleting asks the owner for the next piece. A property that was not there
  // (a notice that arrived before its piece) is left alone: deleting it could
  // remove a piece written meanwhile, unread.
  if (kind != None) XDeleteProperty(FDisplay, FHelper, FTransfer);
  return true;
}

bool TX11Driver::ConvertSelection(Atom target, std::vector<uint8_t>& bytes) {
  XDeleteProperty(FDisplay, FHelper, FTransfer);
  XConvertSelection(FDisplay, FClipboard, target, FTransfer, FHelper, CurrentTime);
  XFlush(FDisplay);
  auto deadline = TClock::now() + std::chrono::seconds(2);
  XEvent ev;
  if (!WaitHelperEvent(SelectionNotify, ev, deadline) || ev.xselection.property == None) return false;
  bytes.clear();
  Atom kind = None;
  if (!TakeTransfer(bytes, kind)) return false;
  if (kind != FIncr) return true;
  TIncrReader incr;
  for (;;) {
    deadline = TClock::now() + std::chrono::seconds(2);
    if (!WaitHelperEvent(PropertyNotify, ev, deadline)) return false;
    std::vector<uint8_t> piece;
    if (!TakeTransfer(piece, kind)) return false;
    const TIncrReader::TStep step = incr.Piece(kind != None, piece);
    if (step == TIncrReader::stFailed) return false;
    if (step == TIncrReader::stDone) {
      bytes = incr.Bytes();
      return true;
    }
  }
}

std::vector<std::string> TX11Driver::ClipboardTypes() {
  std::vector<std::string> types;
  if (OwnsClipboard()) {
    for (const auto& item : FClipItems) types.push_back(item.MimeType);
    return types;
  }
  if (XGetSelectionOwner(FDisplay, FClipboard) == None) return types;
  std::vector<uint8_t> raw;
  if (!ConvertSelection(FTargets, raw)) return types;
  for (unsigned long atom : TargetAtoms(raw)) {
    char* name = XGetAtomName(FDisplay, Atom(atom));
    if (!name) continue;
    const std::string mime = MimeOfTarget(name);
    XFree(name);
    if (!mime.empty() && std::find(types.begin(), types.end(), mime) == types.end()) types.push_back(mime);
  }
  return types;
}

bool TX11Driver::GetClipboard(const std::string& mimeType, std::vector<uint8_t>& bytes) {
  if (OwnsClipboard()) {
    for (const auto& item : FClipItems)
      if (item.MimeType == mimeType) {
        bytes = item.Bytes;
        return true;
      }
    return false;
  }
  if (XGetSelectionOwner(FDisplay, FClipboard) == None) return false;
  const bool text = mimeType == "text/plain;charset=utf-8";
  // only what the owner offers is asked for, when it says what it offers
  std::vector<Atom> offered;
  std::vector<uint8_t> raw;
  if (ConvertSelection(FTargets, raw))
    for (unsigned long atom : TargetAtoms(raw)) offered.push_back(Atom(atom));
  auto ask = [&](Atom target) {
    if (!offered.empty() && std::find(offered.begin(), offered.end(), target) == offered.end()) return false;
    return ConvertSelection(target, bytes);
  };
  if (text && ask(FUtf8)) return true;
  if (ask(A(mimeType.c_str()))) return true;
  if (!text || !ask(XA_STRING)) return false;
  bytes = Latin1ToUtf8(bytes);
  return true;
}

void TX11Driver::HandleSelectionRequest(const XSelectionRequestEvent& req) {
  // a requestor that went quiet gave up
  const auto now = TClock::now();
  FOutgoing.erase(std::remove_if(FOutgoing.begin(), FOutgoing.end(),
                                 [&](const TOutgoing& o) { return now - o.Started > std::chrono::seconds(10); }),
                  FOutgoing.end());
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = req.display;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = None;
  // old clients name no property: the target is the property then
  const Atom prop = req.property == None ? req.target : req.property;
  // the requestor's window is its own, and may be gone already
  TForeignRequests foreign(FDisplay);
  const TClipboardItem* text = nullptr;
  for (const auto& item : FClipItems)
    if (item.MimeType == "text/plain;charset=utf-8") text = &item;
  if (req.selection == FClipboard && !FClipItems.empty()) {
    if (req.target == FTargets) {
      std::vector<Atom> targets{FTargets};
      if (text) {
        targets.push_back(FUtf8);
        targets.push_back(A("text/plain"));
        targets.push_back(XA_STRING);
      }
      for (const auto& item : FClipItems) targets.push_back(A(item.MimeType.c_str()));
      XChangeProperty(FDisplay, req.requestor, prop, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
      reply.property = prop;
    } else {
      const TClipboardItem* found = nullptr;
      Atom type = req.target;
      if (text && (req.target == FUtf8 || req.target == A("text/plain") || req.target == XA_STRING)) {
        found = text;
      } else {
        for (const auto& item : FClipItems)
          if (A(item.MimeType.c_str()) == req.target) found = &item;
      }
      if (found) {
        std::vector<uint8_t> bytes = found->Bytes;
        if (req.target == XA_STRING) bytes = Utf8ToLatin1(bytes);
        if (bytes.size() <= kIncrPiece) {
          XChangeProperty(FDisplay, req.requestor, prop, type, 8, PropModeReplace, bytes.data(), int(bytes.size()));
        } else {
          // Large data goes in pieces: the requestor deletes the property to
          // ask for the next one, and an empty piece ends the transfer.
          const long total = long(bytes.size());
          XSelectInput(FDisplay, req.requestor, PropertyChangeMask);
          XChangeProperty(FDisplay, req.requestor, prop, FIncr, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&total), 1);
          FOutgoing.push_back(TOutgoing{req.requestor, prop, type, std::move(bytes), 0, false, TClock::now()});
        }
        reply.property = prop;
      }
    }
  }
  XSendEvent(FDisplay, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(FDisplay);
}

// The requestor of a piecewise transfer deleted the property: the next piece.
void TX11Driver::SendNextPiece(const XPropertyEvent& ev) {
  for (auto it = FOutgoing.begin(); it != FOutgoing.end(); ++it) {
    if (it->Requestor != ev.window || it->Property != ev.atom) continue;
    TForeignRequests foreign(FDisplay);
    const size_t left = it->Bytes.size() - it->Sent;
    const size_t n = std::min(left, kIncrPiece);
    if (it->Done) {
      XSelectInput(FDisplay, it->Requestor, NoEventMask);
      FOutgoing.erase(it);
      return;
    }
    XChangeProperty(FDisplay, it->Requestor, it->Property, it->Type, 8, PropModeReplace, it->Bytes.data() + it->Sent,
                    int(n));
    it->Sent += n;
    it->Done = n == 0;
    it->Started = TClock::now();
    XFlush(FDisplay);
    return;
  }
}

}  // namespace qvX11
