#pragma once
// Conversion inputs and outputs that are the caller's streams. A stream is
// named "stream:<identity>:<private data>", the identity being the stream
// object's address in decimal; only streams that the encoder has entered in
// the registry are opened, through an I/O context of the engine's own.

#include "core/Types.h"

class TStream;
struct AVIOContext;

namespace StreamProtocol {

// "stream:%d:%s" of the stream's identity and the private data.
String StreamName(TStream* AStream, const String& APrivateData);
bool IsStreamURL(const char* AURL);

// Makes the stream openable by its name until the entry is removed.
void Enter(TStream* AStream);
void Remove(TStream* AStream);

// An I/O context over the entered stream that the name gives; nullptr with
// AError set when the name names no entered stream or memory runs out.
AVIOContext* OpenIO(const char* AURL, bool AWrite, int& AError);
// Flushes and frees a context made by OpenIO (the stream stays the
// caller's); False, leaving the context alone, for any other context.
bool CloseIO(AVIOContext*& AContext);

// The engine's own I/O context for a "unicode:" or a "stream:" name; nullptr
// with AError 0 for a name that the libraries open themselves.
AVIOContext* OpenEngineIO(const char* AURL, bool AWrite, int& AError);
// Writes out what an output's context of either kind holds, and closes the
// file of a "unicode:" name or a caller's handle: 0, or the first failure
// of the output. The context stays until CloseEngineIO.
int FinishEngineIO(AVIOContext* AContext);
// Closes a context of either kind; the pointer becomes null.
void CloseEngineIO(AVIOContext*& AContext);

}  // namespace StreamProtocol
