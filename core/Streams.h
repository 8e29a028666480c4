#pragma once
// Streams: the abstract TStream and its concrete kinds.

#include "core/Object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  QV_CLASS(TStream, TObject)
 public:
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual Integer Read(void* buffer, Integer count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual Integer Write(const void* buffer, Integer count) = 0;
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 newSize);

  // Read or write exactly count bytes: a short read raises EReadError
  // ("Stream read error"), a short write EWriteError ("Stream write error").
  void ReadBuffer(void* buffer, Integer count);
  void WriteBuffer(const void* buffer, Integer count);
  // Copies count bytes from source (all of it from its start when count is 0).
  Int64 CopyFrom(TStream* source, Int64 count);
};
